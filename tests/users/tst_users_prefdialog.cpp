#include "TestMain.h"
#include "TestPg.h"
#include "PromptResponder.h"
#include "UsersFixture.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/FileHelpers.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/ManualClock.h"
#include "common/ToolbarAppearanceHook.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/RunAtLogon.h"
#include "system/ShellOpener.h"
#include "ui/ControlEnvironment.h"
#include "ui/WindowsColour.h"
#include "ui/frmSysOptionsGlobal.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/PreferencePages.h"
#include "users/PreferenceRules.h"
#include "users/PreferenceStore.h"
#include "users/PreferenceValues.h"
#include "users/PreferencesSave.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>

#include <stdexcept>

using namespace UsersFixture;

namespace {

// Records every write of the save in order ("global key=value", "user ...", "pref ...", "run
// ...") and passes it on to the program's stores. A key can be made to fail as the database
// would (nothing written, -3) or to raise an unexpected error.
class RecordingStore : public PreferenceStore
{
public:
    QStringList writes;
    QString failAt;     // "global devMessagesDisplay"
    QString throwAt;

    int WriteGlobalPref(const QString &key, const QString &value) override
    {
        if (!record(QStringLiteral("global ") + key, value))
            return -3;
        return PreferenceStore::WriteGlobalPref(key, value);
    }
    int WriteUserPref(const QString &key, const QString &value) override
    {
        if (!record(QStringLiteral("user ") + key, value))
            return -3;
        return PreferenceStore::WriteUserPref(key, value);
    }
    int SavePref(const QString &name, const QString &value) override
    {
        if (!record(QStringLiteral("pref ") + name, value))
            return -1;
        return PreferenceStore::SavePref(name, value);
    }
    int SetRunAtLogon(const QString &command, const QString &arguments) override
    {
        writes << QStringLiteral("run=") + (command.isEmpty() ? QString() : command + QLatin1Char(' ') + arguments);
        return PreferenceStore::SetRunAtLogon(command, arguments);
    }
    // The keys written, without values.
    QStringList keys() const
    {
        QStringList out;
        for (const QString &write : writes)
            out << write.section(QLatin1Char('='), 0, 0);
        return out;
    }
    QString valueOf(const QString &key) const
    {
        for (const QString &write : writes) {
            if (write.section(QLatin1Char('='), 0, 0) == key)
                return write.section(QLatin1Char('='), 1);
        }
        return QStringLiteral("<none>");
    }

private:
    bool record(const QString &key, const QString &value)
    {
        if (key == throwAt)
            throw std::runtime_error("forced failure");
        writes << key + QLatin1Char('=') + value;
        return key != failAt;
    }
};

// Remembers the addresses the desktop would have opened.
class RecordingOpener : public ShellOpener
{
public:
    RecordingOpener() { setShellOpener(this); }
    ~RecordingOpener() override { setShellOpener(nullptr); }
    bool openUrl(const QUrl &url, QObject *) override
    {
        urls << url.toString();
        return true;
    }
    QStringList urls;
};

// The last writes of a save while the password is not remembered.
const QStringList forgotten = {QStringLiteral("pref defaultUser"), QStringLiteral("pref defaultPass")};

// The keys of the global part of a full save, in their order.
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

// The keys of the personal part, in their order, for a user with or without the settings right.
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
    run(QStringLiteral("DELETE FROM KS_sysConfig WHERE configUserID=0 AND configName='%1'").arg(key));
    addRow(3, {QStringLiteral("configUserID"), QStringLiteral("configName"), QStringLiteral("configValue")},
           {0, key, value});
}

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

QStringList visibleFrames(const frmSysOptionsGlobal &dialog)
{
    QStringList names;
    for (const QString &name : PreferencePages::AllFrames()) {
        if (dialog.controls().frame(name)->isVisible())
            names << name;
    }
    return names;
}

// Review copies of what the user sees, written beside the build's programs.
void snap(QWidget *widget, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/preferences");
    QDir().mkpath(folder);
    QVERIFY(widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

PromptAnswer folderAnswer(const QString &folder)
{
    PromptAnswer answer;
    answer.result = ibrOkValue;
    answer.text = folder;
    return answer;
}

} // namespace

class tst_users_prefdialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    std::unique_ptr<frmHiddenTools> m_tools;
    int m_reloads = 0;

    QString m_openEngine;
    int m_userID = 0;

    // The database of the engine with the two user catalogs (shown on the desktop, readable)
    // and a logged-on user "ann", without any settings row. Made once per engine and emptied of
    // its settings for each further test.
    bool openAs(bool settingsRight, const QString &engine = QStringLiteral("sqlite"))
    {
        if (engine != m_openEngine || !currentConnection().isAlive()) {
            m_openEngine.clear();
            if (!openDatabase(engine, m_dataRoot, QStringLiteral("qv_tst_prefdialog")) || !addUserCatalogs())
                return false;
            m_userID = addUser(QStringLiteral("ann"));
            m_openEngine = engine;
        } else if (!run(QStringLiteral("DELETE FROM KS_sysConfig WHERE configName<>'databaseVersion'")).ok) {
            return false;
        }
        currentDatabase().ReloadAllUsers(false);
        dbUser *user = GetUserByID(m_userID, false);
        if (!user)
            return false;
        setCurrentUser(user);
        user->allowSysSettings = settingsRight;
        for (dbTable *table : allTablesByID()) {
            if (table->tableType == 1) {
                table->authSelectOwner = true;
                table->authSelectAnyUser = false;
                table->optDisplayOnDesktop = true;
            }
        }
        return true;
    }

    static dbTable *catalog(const QString &title)
    {
        for (dbTable *table : allTablesByID()) {
            if (table->localTitleName == title)
                return table;
        }
        return nullptr;
    }

    static void resetSettings()
    {
        QSettings settings(settingsFilePath(), QSettings::IniFormat);
        settings.remove(QStringLiteral("Pref"));
        settings.sync();
        QFile::remove(runAtLogonEntryPath(QStringLiteral("Quorvel")));
        SavePrefSetting(QStringLiteral("StartWithWindows"), QStringLiteral("1"));
        InitializeEnvironment();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        setDataRootFolder(m_dataRoot);
        InitGlobals();
        m_tools = std::make_unique<frmHiddenTools>();
        controlEnvironment().programRunning = true;
        setRefreshToolbarAppearanceHook([this] { ++m_reloads; });
    }

    void init()
    {
        resetSettings();
        DateSettings dates = dateSettings();
        dates.systemLongDatePattern = QStringLiteral("dddd, mmmm d, yyyy");
        setDateSettings(dates);
        m_reloads = 0;
    }

    void cleanup()
    {
        setClock(nullptr);
        ResetCurrentUser();
    }

    void cleanupTestCase()
    {
        setRefreshToolbarAppearanceHook(nullptr);
        controlEnvironment().programRunning = false;
        m_tools.reset();
        currentConnection().DisconnectDB();
    }

    // ---- contents and opening ----------------------------------------------------------------

    void treeAndTitleFollowTheSettingsRight_data()
    {
        QTest::addColumn<bool>("settingsRight");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("titleColour");
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<int>("firstPage");
        const QStringList personal = {QStringLiteral("My Preferences"), QStringLiteral("Appearance"),
                                      QStringLiteral("Behavior"), QStringLiteral("Startup")};
        QTest::newRow("with the right")
            << true << QStringLiteral("Preferences") << 1065162
            << (QStringList{QStringLiteral("System Preferences"), QStringLiteral("Display"), QStringLiteral("Date & Time"),
                            QStringLiteral("Data Conversion"), QStringLiteral("Barcode Reader"),
                            QStringLiteral("Performance"), QStringLiteral("Backup & Recovery"), QStringLiteral("Privacy")}
                + personal)
            << 1;
        QTest::newRow("without it") << false << QStringLiteral("My Preferences") << 14499599 << personal << 21;
    }
    void treeAndTitleFollowTheSettingsRight()
    {
        QFETCH(bool, settingsRight);
        QFETCH(QString, title);
        QFETCH(int, titleColour);
        QFETCH(QStringList, nodes);
        QFETCH(int, firstPage);
        QVERIFY(openAs(settingsRight));
        frmSysOptionsGlobal dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(dialog.controls().lblFormHeader->text(), title);
        QCOMPARE(dialog.controls().lblFormHeader->palette().color(QPalette::WindowText), ColourFromNumber(titleColour));
        QCOMPARE(nodeTexts(dialog), nodes);
        QStringList firstFrames;
        for (const PageFrame &frame : PreferencePages::FramesOfPage(firstPage))
            firstFrames << frame.frame;
        QCOMPARE(dialog.shownPage(), firstPage);
        QVERIFY(node(dialog, firstPage)->font(0).bold());
        QCOMPARE(visibleFrames(dialog), firstFrames);
        QVERIFY(!dialog.isLoading());

        // A group node shows no page: the page, the bold node and the controls stay.
        const int sounds = dialog.controls().cmbSystemSounds->currentIndex();
        dialog.controls().tvPref->setCurrentItem(node(dialog, PreferencePages::personalGroupKey));
        QCOMPARE(dialog.shownPage(), firstPage);
        QVERIFY(node(dialog, firstPage)->font(0).bold());
        QVERIFY(!node(dialog, PreferencePages::personalGroupKey)->font(0).bold());
        QCOMPARE(visibleFrames(dialog), firstFrames);
        QCOMPARE(dialog.controls().cmbSystemSounds->currentIndex(), sounds);
        dialog.reject();
    }

    // Every page shows its own group boxes and nothing else; the messenger box never shows.
    void everyPageShowsItsFrames()
    {
        QVERIFY(openAs(true));
        setGlobalRow(QStringLiteral("dbAutoBackupMode"), QStringLiteral("2"));
        setGlobalRow(QStringLiteral("dbAutoBackupDeleteAfter"), QStringLiteral("30"));
        const dbColumn *title = catalog(QStringLiteral("Tasks"))->GetColumnObjectFromLocalName(QStringLiteral("Title"));
        setGlobalRow(QStringLiteral("barcodeColumnID"), QString::number(title->ID));
        frmSysOptionsGlobal dialog;
        dialog.show();
        const QList<std::pair<int, QString>> pages = {
            {1, QStringLiteral("1-display")},       {2, QStringLiteral("2-date-time")},
            {3, QStringLiteral("3-data-conversion")}, {8, QStringLiteral("4-barcode")},
            {4, QStringLiteral("5-performance")},   {6, QStringLiteral("6-backup")},
            {7, QStringLiteral("7-privacy")},       {21, QStringLiteral("8-appearance")},
            {22, QStringLiteral("9-behavior")},     {23, QStringLiteral("10-startup")}};
        for (const auto &[key, picture] : pages) {
            dialog.controls().tvPref->setCurrentItem(node(dialog, key));
            QCOMPARE(dialog.shownPage(), key);
            QStringList expected;
            for (const PageFrame &frame : PreferencePages::FramesOfPage(key))
                expected << frame.frame;
            QStringList shown = visibleFrames(dialog);
            QCOMPARE(shown, expected);
            QCOMPARE(dialog.controls().uctQuickTips2->isVisible(), key == 7);
            QVERIFY(!dialog.controls().fraMessenger->isVisible());
            snap(&dialog, picture);
        }
        // The backup page with backups off shows the warning instead of the details.
        dialog.controls().tvPref->setCurrentItem(node(dialog, 6));
        PromptResponder prompts;
        prompts.answer(ibrYes);
        dialog.controls().cmbBackupMode->setCurrentIndex(2);
        QVERIFY(dialog.controls().lblWarningBackup->isVisible());
        QVERIFY(!dialog.controls().fraBackupDetails->isVisible());
        snap(&dialog, QStringLiteral("6-backup-disabled"));
        // The startup page with its warning.
        dialog.controls().tvPref->setCurrentItem(node(dialog, 23));
        dialog.controls().chcLoginRemUname->setChecked(false);
        snap(&dialog, QStringLiteral("10-startup-warning"));
        dialog.reject();
    }

    void fixedControlsAndTexts()
    {
        QVERIFY(openAs(true));
        frmSysOptionsGlobal dialog;
        dialog.show();
        const SysOptionsControls &c = dialog.controls();
        QVERIFY(!c.chcStickyFieldLabels->isEnabled());
        for (QWidget *never : QList<QWidget *>{c.chcDisplayDevMessages, c.chcRequirePassword, c.cmdColorMainWindow,
                                               c.cmdColorCatalogTree, c.uctQuickTips1})
            QVERIFY2(never->isHidden(), qPrintable(never->objectName()));
        QCOMPARE(c.cmbBackupMode->itemText(1), QStringLiteral("Periodic live backup"));
        QCOMPARE(c.cmbKeepReadMsgTime->itemData(4).toInt(), 52560000);
        QCOMPARE(c.cmbSystemSounds->count(), 3);
        QVERIFY(c.chcRecalcGridData->toolTip().contains(QLatin1String("decreasing \"records per page\"")));
        QVERIFY(c.cmdHelp->text().isEmpty());
        QCOMPARE(c.cmdHelp->toolTip(), QStringLiteral("Open Online Help"));
        // The button row is centred below the page area.
        const int left = c.cmdSaveAndExit->x();
        const int right = dialog.width() - (c.cmdCancel->x() + c.cmdCancel->width());
        QVERIFY2(qAbs(left - right) <= 1, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        QVERIFY(c.cmdSaveAndExit->y() > c.fraPref->geometry().bottom());
        QVERIFY(c.cmdSaveAndExit->geometry().bottom() < dialog.height());
        QCOMPARE(c.chcStartWithWindows->x(), c.chcLoginRemPwd->x());
        dialog.reject();
    }

    // Stored values that fit no row: each picker shows its fallback.
    void storedValuesThatFitNoRowShowTheFallback_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("personal");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("records per page") << "maxRecordsPerPage" << "300" << false << "cmbMaxRecsPerPage" << 2 << "100";
        QTest::newRow("guide items") << "maxGuideItemCount" << "7" << false << "cmbMaxGuideItemCount" << 4 << "200";
        QTest::newRow("read messages") << "msgReadKeepMin" << "5" << false << "cmbKeepReadMsgTime" << 4 << "Keep forever";
        QTest::newRow("unread messages") << "msgUnreadExpireMin" << "61" << false << "cmbUnreadMsgMaxExpireTime" << 4
                                         << "Keep forever";
        QTest::newRow("date order") << "dateDisplayOrder" << "XYZ" << false << "cmbDateOrder" << 1 << "MDY";
        QTest::newRow("first weekday") << "firstDayOfWeek" << "9" << false << "cmbWeekdays" << 0 << "Monday";
        QTest::newRow("backup interval") << "dbAutoBackupInterval" << "7" << false << "cmbBackupInterval" << 0
                                         << "every 24 hours";
        QTest::newRow("separator: a colon") << "copyFieldSeperator" << ":" << false << "cmbCopyFieldSep" << -1 << ":";
        QTest::newRow("separator: a tab") << "copyHeaderSeperator" << "\t" << false << "cmbCopyHeaderSep" << 1
                                          << "{Tab}";
        QTest::newRow("separator: double lines") << "copyRecordSeperator" << "\r\n\r\n" << false << "cmbCopyRecordSep"
                                                 << 1 << "{Double Lines}";
        QTest::newRow("sounds 5") << "playSystemSounds" << "5" << true << "cmbSystemSounds" << -1 << "";
        QTest::newRow("sounds 2") << "playSystemSounds" << "2" << true << "cmbSystemSounds" << 2 << "Silent";
        QTest::newRow("no default catalog") << "defaultTableID" << "0" << true << "cmbDefaultCatalog" << -1 << "";
    }
    void storedValuesThatFitNoRowShowTheFallback()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(bool, personal);
        QFETCH(QString, picker);
        QFETCH(int, row);
        QFETCH(QString, text);
        QVERIFY(openAs(true));
        if (personal)
            setUserRow(currentUser().ID, key, stored);
        else
            setGlobalRow(key, stored);
        frmSysOptionsGlobal dialog;
        auto *box = dialog.findChild<QComboBox *>(picker);
        QVERIFY(box);
        QCOMPARE(box->currentIndex(), row);
        QCOMPARE(box->currentText(), text);
        dialog.reject();
    }

    void backupValuesShowAsStored()
    {
        QVERIFY(openAs(true));
        setGlobalRow(QStringLiteral("dbAutoBackupDeleteAfter"), QStringLiteral("20000"));
        {
            frmSysOptionsGlobal dialog;
            QCOMPARE(dialog.controls().cmbBackupCleanup->currentText(), QStringLiteral("Delete files older than.."));
            QCOMPARE(dialog.controls().txtBackupCleanupDays->text(), QStringLiteral("9999"));
            QCOMPARE(dialog.controls().cmbBackupFolderType->currentIndex(), 0);
            QCOMPARE(dialog.controls().lblBackupFolder->property("Tag").toString(),
                     currentConnection().sDefaultBackupFolder);
            QVERIFY(!dialog.controls().cmdSelectBackupFolder->isEnabled());
            dialog.reject();
        }
        // The default folder in other letters is a custom folder.
        SavePrefSetting(QStringLiteral("dbBackupFolder"), currentConnection().sDefaultBackupFolder.toUpper());
        frmSysOptionsGlobal dialog;
        QCOMPARE(dialog.controls().cmbBackupFolderType->currentText(), QStringLiteral("Custom"));
        QCOMPARE(dialog.controls().lblBackupFolder->property("Tag").toString(),
                 currentConnection().sDefaultBackupFolder.toUpper());
        QVERIFY(dialog.controls().cmdSelectBackupFolder->isEnabled());
        dialog.reject();
        // A long folder is clipped with ".." and shown whole as the tooltip.
        const QString longFolder = m_root.path() + QStringLiteral("/a folder with a rather long name for backups/"
                                                                  "of the database of this office/");
        SavePrefSetting(QStringLiteral("dbBackupFolder"), longFolder);
        frmSysOptionsGlobal clipped;
        QVERIFY(clipped.controls().lblBackupFolder->text().endsWith(QLatin1String("..")));
        QVERIFY(clipped.controls().lblBackupFolder->text().size() < longFolder.size());
        QCOMPARE(clipped.controls().lblBackupFolder->toolTip(), longFolder);
        QCOMPARE(clipped.controls().lblBackupFolder->property("Tag").toString(), longFolder);
        clipped.reject();
    }

    void catalogPickersFollowDesktopAndRights()
    {
        QVERIFY(openAs(true));
        dbTable *tasks = catalog(QStringLiteral("Tasks"));
        dbTable *notes = catalog(QStringLiteral("Notes"));
        QVERIFY(tasks && notes);
        dbColumn *title = tasks->GetColumnObjectFromLocalName(QStringLiteral("Title"));
        QVERIFY(title);
        setGlobalRow(QStringLiteral("barcodeColumnID"), QString::number(title->ID));
        setUserRow(currentUser().ID, QStringLiteral("defaultTableID"), QString::number(notes->ID));
        {
            // Notes is not readable any more: it stays among the barcode catalogs only.
            notes->authSelectOwner = false;
            frmSysOptionsGlobal dialog;
            const SysOptionsControls &c = dialog.controls();
            QCOMPARE(c.cmbDefaultCatalog->count(), 1);
            QCOMPARE(c.cmbDefaultCatalog->currentIndex(), -1);
            QCOMPARE(c.cmbBarcodeTable->count(), 2);
            QCOMPARE(c.cmbBarcodeTable->itemText(0), QStringLiteral("Notes"));
            QCOMPARE(c.cmbBarcodeTable->currentText(), QStringLiteral("Tasks"));
            QCOMPARE(c.cmbBarcodeField->currentText(), QStringLiteral("Title"));
            // Only user and computed fields, sorted by name.
            QStringList fields;
            for (int i = 0; i < c.cmbBarcodeField->count(); ++i)
                fields << c.cmbBarcodeField->itemText(i);
            QCOMPARE(fields, (QStringList{QStringLiteral("Agent"), QStringLiteral("Due"), QStringLiteral("Start"),
                                          QStringLiteral("Title")}));
            // Another catalog: its fields, none selected.
            c.cmbBarcodeTable->setCurrentIndex(0);
            QCOMPARE(c.cmbBarcodeField->count(), 1);
            QCOMPARE(c.cmbBarcodeField->currentIndex(), -1);
            dialog.reject();
        }
        {
            notes->authSelectAnyUser = true;
            frmSysOptionsGlobal dialog;
            QCOMPARE(dialog.controls().cmbDefaultCatalog->currentText(), QStringLiteral("Notes"));
            dialog.reject();
        }
        // A catalog not shown on the desktop is in neither picker; its barcode field shows nothing.
        tasks->optDisplayOnDesktop = false;
        frmSysOptionsGlobal dialog;
        QCOMPARE(dialog.controls().cmbBarcodeTable->count(), 1);
        QCOMPARE(dialog.controls().cmbBarcodeTable->currentIndex(), -1);
        QCOMPARE(dialog.controls().cmbBarcodeField->currentIndex(), -1);
        QCOMPARE(dialog.controls().cmbDefaultCatalog->count(), 1);
        dialog.reject();
        tasks->optDisplayOnDesktop = true;
    }

    void fontPickers()
    {
        QVERIFY(openAs(false));
        const QStringList families = QFontDatabase::families();
        QVERIFY(!families.isEmpty());
        setUserRow(currentUser().ID, QStringLiteral("dataDisplayFontName"), QStringLiteral("No Such Font 123"));
        setUserRow(currentUser().ID, QStringLiteral("dataDisplayFontSize"), QStringLiteral("11"));
        frmSysOptionsGlobal dialog;
        const SysOptionsControls &c = dialog.controls();
        QCOMPARE(c.cmbDataFontName->currentIndex(), 0);
        QCOMPARE(c.cmbDataFontSize->currentIndex(), 0);
        QCOMPARE(c.cmbDataFontSize->itemText(0), QStringLiteral("8"));
        QCOMPARE(c.cmbDataFontSize->count(), 9);
        // Sorted by name; a row's value is its place in the system's list, from 1.
        const QString first = c.cmbDataFontName->itemText(0);
        QCOMPARE(c.cmbDataFontName->itemData(0).toInt(), int(families.indexOf(first)) + 1);
        // Disabled without "Use custom font".
        QVERIFY(!c.cmbDataFontName->isEnabled());
        c.chcUseCustomFont->setChecked(true);
        QVERIFY(c.cmbDataFontName->isEnabled() && c.cmbDataFontSize->isEnabled());
        // Another font keeps the size chosen.
        c.cmbDataFontSize->setCurrentIndex(4);
        c.cmbDataFontName->setCurrentIndex(c.cmbDataFontName->count() - 1);
        QCOMPARE(c.cmbDataFontSize->currentText(), QStringLiteral("12"));
        dialog.reject();
    }

    // ---- editing ------------------------------------------------------------------------------

    void rememberedLoginRules()
    {
        QVERIFY(openAs(false));
        SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));
        InitializeEnvironment();
        frmSysOptionsGlobal dialog;
        dialog.show();
        const SysOptionsControls &c = dialog.controls();
        dialog.controls().tvPref->setCurrentItem(node(dialog, 23));
        QVERIFY(c.chcLoginRemUname->isChecked() && c.chcLoginRemPwd->isChecked() && c.chcStartWithWindows->isChecked());
        QVERIFY(!c.lblWarningTray->isVisible());
        c.chcLoginRemUname->setChecked(false);
        QVERIFY(!c.chcLoginRemPwd->isChecked() && !c.chcLoginRemPwd->isEnabled());
        QVERIFY(!c.chcStartWithWindows->isChecked() && !c.chcStartWithWindows->isEnabled());
        QVERIFY(c.lblWarningTray->isVisible() && c.imgWarningTray->isVisible());
        QVERIFY(c.lblWarningTray->text().contains(QLatin1String("allowed to start with Windows")));
        // Checking it again (outside the loading) checks the start with the session.
        c.chcLoginRemUname->setChecked(true);
        QVERIFY(c.chcStartWithWindows->isChecked() && c.chcStartWithWindows->isEnabled());
        QVERIFY(c.chcLoginRemPwd->isEnabled() && !c.chcLoginRemPwd->isChecked());
        QVERIFY(!c.lblWarningTray->isVisible());
        c.chcStartWithWindows->setChecked(false);
        QVERIFY(c.lblWarningTray->isVisible());
        dialog.reject();
    }

    void loadingLeavesTheStartFlagAsStored()
    {
        QVERIFY(openAs(false));
        SavePrefSetting(QStringLiteral("StartWithWindows"), QStringLiteral("0"));
        InitializeEnvironment();
        frmSysOptionsGlobal dialog;
        QVERIFY(dialog.controls().chcLoginRemUname->isChecked());
        QVERIFY(!dialog.controls().chcStartWithWindows->isChecked());
        dialog.reject();
    }

    void backupFolderChoice()
    {
        QVERIFY(openAs(true));
        const dbConnection &conn = currentConnection();
        const QString custom = m_root.path() + QStringLiteral("/elsewhere/");
        QDir().mkpath(custom);
        QDir().mkpath(conn.sDefaultBackupFolder);
        SavePrefSetting(QStringLiteral("dbBackupFolder"), custom);
        frmSysOptionsGlobal dialog;
        const SysOptionsControls &c = dialog.controls();
        QCOMPARE(c.cmbBackupFolderType->currentIndex(), 1);
        PromptResponder prompts;
        // Reserved folders in any letter case warn and open the browser again; a sub-folder of
        // the data root is allowed, the default folder switches the type to the default row.
        prompts.answer(folderAnswer(conn.sLocalDataRootFolder.toUpper()));
        prompts.answer(ibrOk);
        prompts.answer(folderAnswer(conn.sLocalDBFolder));
        prompts.answer(ibrOk);
        prompts.answer(folderAnswer(conn.sLocalCacheFolder.chopped(1)));
        prompts.answer(ibrOk);
        prompts.answer(folderAnswer(conn.sDefaultBackupFolder));
        c.cmdSelectBackupFolder->click();
        QCOMPARE(prompts.pending(), 0);
        QCOMPARE(prompts.unexpected(), 0);
        QCOMPARE(prompts.asked().size(), 7);
        QCOMPARE(prompts.asked().at(0).kind, PromptKind::FolderChoice);
        QCOMPARE(prompts.asked().at(0).defaultText, custom);
        QCOMPARE(prompts.asked().at(1).message,
                 QStringLiteral("This folder is used by Quorvel for other files.\nPlease select a different folder"));
        QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Warning"));
        QCOMPARE(c.lblBackupFolder->property("Tag").toString(), conn.sDefaultBackupFolder);
        QCOMPARE(c.cmbBackupFolderType->currentIndex(), 0);
        QVERIFY(!c.cmdSelectBackupFolder->isEnabled());

        // Custom while the default folder is shown opens the browser at once; a cancel leaves
        // the folder as it was.
        prompts.clear();
        prompts.answer(ibrCancel);
        c.cmbBackupFolderType->setCurrentIndex(1);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(c.lblBackupFolder->property("Tag").toString(), conn.sDefaultBackupFolder);
        // A sub-folder of the data root is a folder like any other.
        prompts.clear();
        const QString sub = conn.sLocalDataRootFolder + QStringLiteral("db/old/");
        prompts.answer(folderAnswer(sub));
        c.cmdSelectBackupFolder->click();
        QCOMPARE(c.lblBackupFolder->property("Tag").toString(), sub);
        QCOMPARE(c.cmbBackupFolderType->currentIndex(), 1);
        // The same folder in other letters changes nothing; a network folder starts at the desktop.
        prompts.clear();
        prompts.answer(folderAnswer(sub.toUpper()));
        c.cmdSelectBackupFolder->click();
        QCOMPARE(c.lblBackupFolder->property("Tag").toString(), sub);
        prompts.clear();
        prompts.answer(folderAnswer(QStringLiteral("//server/share/backup")));
        c.cmdSelectBackupFolder->click();
        QCOMPARE(c.lblBackupFolder->property("Tag").toString(), QStringLiteral("//server/share/backup/"));
        prompts.clear();
        prompts.answer(ibrCancel);
        c.cmdSelectBackupFolder->click();
        QCOMPARE(prompts.asked().first().defaultText, PickExistingFolder(1, desktopFolder()));
        dialog.reject();
    }

    void disablingBackupsAsks()
    {
        QVERIFY(openAs(true));
        setGlobalRow(QStringLiteral("dbAutoBackupMode"), QStringLiteral("2"));
        setGlobalRow(QStringLiteral("dbAutoBackupInterval"), QStringLiteral("60"));
        frmSysOptionsGlobal dialog;
        const SysOptionsControls &c = dialog.controls();
        QCOMPARE(c.cmbBackupMode->currentIndex(), 1);
        QCOMPARE(c.cmbBackupInterval->currentText(), QStringLiteral("every hour"));
        QVERIFY(c.cmbBackupInterval->isEnabled());
        PromptResponder prompts;
        prompts.answer(ibrNo);
        c.cmbBackupMode->setCurrentIndex(2);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Disable Auto Backup"));
        QCOMPARE(prompts.asked().first().defaultButton, int(ibrNo));
        QCOMPARE(prompts.asked().first().buttonSet, 2);
        QCOMPARE(c.cmbBackupMode->currentIndex(), 1);
        QCOMPARE(c.cmbBackupInterval->currentText(), QStringLiteral("every hour"));
        // Once a day: the interval goes back to its first row and is disabled.
        c.cmbBackupMode->setCurrentIndex(0);
        QCOMPARE(c.cmbBackupInterval->currentIndex(), 0);
        QVERIFY(!c.cmbBackupInterval->isEnabled());
        prompts.answer(ibrYes);
        c.cmbBackupMode->setCurrentIndex(2);
        QCOMPARE(c.cmbBackupMode->currentIndex(), 2);
        QVERIFY(c.fraBackupDetails->isHidden());
        QVERIFY(!c.lblWarningBackup->isHidden());
        dialog.reject();

        // Stored off already: no question.
        setGlobalRow(QStringLiteral("dbAutoBackupMode"), QStringLiteral("0"));
        frmSysOptionsGlobal second;
        prompts.clear();
        second.controls().cmbBackupMode->setCurrentIndex(0);
        second.controls().cmbBackupMode->setCurrentIndex(2);
        QCOMPARE(prompts.asked().size(), 0);
        second.reject();
    }

    void recalculationWarnings()
    {
        QVERIFY(openAs(true));
        setGlobalRow(QStringLiteral("sysRecalcGridData"), QStringLiteral("0"));
        PromptResponder prompts;
        frmSysOptionsGlobal dialog;
        QCOMPARE(prompts.asked().size(), 0);    // the loading warns about nothing
        const SysOptionsControls &c = dialog.controls();
        c.chcRecalcAllTables->setChecked(false);
        QCOMPARE(prompts.asked().size(), 1);
        QVERIFY(prompts.asked().first().message.startsWith(
            QLatin1String("You have disabled automatic recalculation of computed fields. \nBeware that, if you have")));
        QCOMPARE(prompts.asked().first().msgType, 1);
        c.chcRecalcAllTables->setChecked(true);
        c.chcRecalcGridData->setChecked(true);
        c.chcRecalcGridData->setChecked(false);     // stored off: no warning
        QCOMPARE(prompts.asked().size(), 1);
        dialog.reject();
    }

    void customDateFormatActsAtOnce()
    {
        QVERIFY(openAs(true));
        setGlobalRow(QStringLiteral("dateDisplayFormatLong"), QStringLiteral("d mmmm yyyy"));
        frmSysOptionsGlobal dialog;
        const SysOptionsControls &c = dialog.controls();
        QCOMPARE(c.cmbDateFormat->count(), 3);
        QCOMPARE(c.cmbDateFormat->itemText(0), QStringLiteral("1 April 2002"));
        QCOMPARE(c.cmbDateFormat->itemText(1), QStringLiteral("Monday, April 1, 2002"));
        QCOMPARE(c.cmbDateFormat->itemText(2), QStringLiteral("Customize..."));
        PromptResponder prompts;
        prompts.answer(ibrOkValue, QStringLiteral("yyyy/mm/dd"));
        c.cmbDateFormat->setCurrentIndex(2);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().kind, PromptKind::DateFormat);
        QCOMPARE(dateSettings().dateDisplayFormatLong, QStringLiteral("yyyy/mm/dd"));
        QCOMPARE(c.cmbDateFormat->currentIndex(), 0);
        QCOMPARE(c.cmbDateFormat->currentText(), QStringLiteral("2002/04/01"));
        // Cancelled: unchanged, row 0.
        prompts.answer(ibrCancel);
        c.cmbDateFormat->setCurrentIndex(2);
        QCOMPARE(dateSettings().dateDisplayFormatLong, QStringLiteral("yyyy/mm/dd"));
        QCOMPARE(c.cmbDateFormat->currentIndex(), 0);
        // Closing without saving puts the stored format back.
        dialog.reject();
        QCOMPARE(dateSettings().dateDisplayFormatLong, QStringLiteral("d mmmm yyyy"));
        QCOMPARE(globalRow(QStringLiteral("dateDisplayFormatLong")), QStringLiteral("d mmmm yyyy"));
        // The system's format equal to the current one: two rows.
        setGlobalRow(QStringLiteral("dateDisplayFormatLong"), dateSettings().systemLongDatePattern);
        frmSysOptionsGlobal second;
        QCOMPARE(second.controls().cmbDateFormat->count(), 2);
        second.reject();
    }

    void tipHistoryResetSurvivesCancel()
    {
        QVERIFY(openAs(false));
        SavePrefSetting(QStringLiteral("OneTimeTipHistory"), QStringLiteral("0110100"));
        InitializeEnvironment();
        PromptResponder prompts;
        frmSysOptionsGlobal dialog;
        QVERIFY(dialog.controls().cmdResetTipHistory->isEnabled());
        dialog.controls().cmdResetTipHistory->click();
        QVERIFY(!dialog.controls().cmdResetTipHistory->isEnabled());
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("Tips reset"));
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Info"));
        QCOMPARE(prefValue(QStringLiteral("OneTimeTipHistory")), QStringLiteral("0000000"));
        QCOMPARE(environmentValues().OneTimeTipHistory, QStringLiteral("0000000"));
        dialog.controls().chcContextSensitiveTips->setChecked(false);
        QVERIFY(!dialog.controls().cmdResetTipHistory->isEnabled());
        dialog.reject();
        QCOMPARE(prefValue(QStringLiteral("OneTimeTipHistory")), QStringLiteral("0000000"));
        QCOMPARE(prefValue(QStringLiteral("ShowOneTimeTips")), QStringLiteral("<none>"));
    }

    void coloursAreChosenThroughThePrompt()
    {
        QVERIFY(openAs(false));
        frmSysOptionsGlobal dialog;
        const SysOptionsControls &c = dialog.controls();
        QCOMPARE(c.cmdColorDataPanel->property("backColor").toInt(), 12310244);
        QCOMPARE(c.cmdColorDataInput->property("backColor").toInt(), dbUser::systemButtonFaceColour);
        PromptResponder prompts;
        PromptAnswer chosen;
        chosen.result = ibrOkValue;
        chosen.value = 0x00FF8040;
        prompts.answer(chosen);
        c.cmdColorDataInput->click();
        QCOMPARE(prompts.asked().first().kind, PromptKind::ColourChoice);
        QCOMPARE(prompts.asked().first().context.toInt(), dbUser::systemButtonFaceColour);
        QCOMPARE(c.cmdColorDataInput->property("backColor").toInt(), 0x00FF8040);
        prompts.answer(ibrCancel);
        c.cmdColorDataPanel->click();
        QCOMPARE(c.cmdColorDataPanel->property("backColor").toInt(), 12310244);
        c.cmdResetColors->click();
        QCOMPARE(c.cmdColorDataInput->property("backColor").toInt(), dbUser::systemButtonFaceColour);
        QCOMPARE(c.cmdColorCatalogTree->property("backColor").toInt(), dbUser::whiteColour);
        dialog.reject();
    }

    void helpByButtonAndF1_data()
    {
        QTest::addColumn<bool>("settingsRight");
        QTest::addColumn<QString>("topic");
        QTest::newRow("settings") << true << "systemoptions";
        QTest::newRow("personal") << false << "useroptions";
    }
    void helpByButtonAndF1()
    {
        QFETCH(bool, settingsRight);
        QFETCH(QString, topic);
        QVERIFY(openAs(settingsRight));
        SavePrefSetting(QStringLiteral("webServiceBase"), QStringLiteral("https://help.example"));
        RecordingOpener opener;
        frmSysOptionsGlobal dialog;
        dialog.show();
        dialog.controls().cmdHelp->click();
        QTest::keyClick(dialog.controls().txtAlrSnoozeMin, Qt::Key_F1);
        QCOMPARE(opener.urls.size(), 2);
        QVERIFY2(opener.urls.first().contains(QStringLiteral("hkey=") + topic), qPrintable(opener.urls.first()));
        QCOMPARE(opener.urls.at(1), opener.urls.first());
        dialog.reject();
    }

    // ---- saving -------------------------------------------------------------------------------

    void equalDisplayTextsAreRefused_data()
    {
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::newRow("same") << "Yes" << "Yes";
        QTest::newRow("both empty") << "" << "";
        QTest::newRow("case") << "Ja" << "jA";
        QTest::newRow("blanks") << " On" << "on  ";
    }
    void equalDisplayTextsAreRefused()
    {
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QVERIFY(openAs(true));
        const int rowsBefore = globalRowCount();
        RecordingStore store;
        PromptResponder prompts;
        frmSysOptionsGlobal dialog;
        dialog.setPreferenceStore(&store);
        dialog.show();
        dialog.controls().txtTextForYes->setText(yes);
        dialog.controls().txtTextForNo->setText(no);
        dialog.controls().cmdSaveAndExit->click();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("Text representations for \"yes\" and \"no\" cannot be same!"));
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Error"));
        QCOMPARE(prompts.asked().first().msgType, 2);
        QVERIFY(store.writes.isEmpty());
        QCOMPARE(globalRowCount(), rowsBefore);
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_reloads, 0);
        dialog.reject();
    }

    void emptyYesBesideYesIsSavedAsYes()
    {
        QVERIFY(openAs(true));
        RecordingStore store;
        frmSysOptionsGlobal dialog;
        dialog.setPreferenceStore(&store);
        dialog.controls().txtTextForYes->setText(QStringLiteral("  "));
        dialog.controls().txtTextForNo->setText(QStringLiteral(" Yes "));
        dialog.controls().txtTextForGeneral->clear();
        dialog.controls().cmdSaveAndExit->click();
        QCOMPARE(store.valueOf(QStringLiteral("global displayedTextForTrue")), QStringLiteral("Yes"));
        QCOMPARE(store.valueOf(QStringLiteral("global displayedTextForFalse")), QStringLiteral("Yes"));
        QCOMPARE(store.valueOf(QStringLiteral("global displayedTextForGeneral")), QStringLiteral("General"));
    }

    void fullSaveWritesEveryKeyInOrder_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }
    void fullSaveWritesEveryKeyInOrder()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(openAs(true, engine));
        ManualClock clock(QDateTime(QDate(2024, 3, 10), QTime(14, 30, 5)));
        setClock(&clock);
        setGlobalRow(QStringLiteral("dbAutoBackupLastTime"), QStringLiteral("20240310120000"));
        const QString custom = m_root.path() + QStringLiteral("/backups/");
        QDir().mkpath(custom);
        dbColumn *title = catalog(QStringLiteral("Tasks"))->GetColumnObjectFromLocalName(QStringLiteral("Title"));
        RecordingStore store;
        PromptResponder prompts;
        frmSysOptionsGlobal dialog;
        dialog.setPreferenceStore(&store);
        dialog.show();
        const SysOptionsControls &c = dialog.controls();
        c.cmbDateOrder->setCurrentIndex(0);
        c.cmbTimeFormat->setCurrentIndex(1);
        c.cmbWeekdays->setCurrentIndex(6);
        c.cmbButtonStyle->setCurrentIndex(0);
        c.cmbMaxRecsPerPage->setCurrentIndex(4);
        c.cmbMaxGuideItemCount->setCurrentIndex(1);
        c.cmbKeepReadMsgTime->setCurrentIndex(2);
        c.cmbUnreadMsgMaxExpireTime->setCurrentIndex(1);
        prompts.answer(ibrOk);     // the warning about the recalculation
        c.chcRecalcGridData->setChecked(false);
        c.chcAutoSendBugReports->setChecked(false);
        c.cmbBackupMode->setCurrentIndex(1);
        c.cmbBackupInterval->setCurrentIndex(3);
        prompts.answer(folderAnswer(custom));
        c.cmbBackupFolderType->setCurrentIndex(1);
        c.cmbBackupCleanup->setCurrentIndex(1);
        c.txtBackupCleanupDays->setText(QStringLiteral("12000"));
        c.txtTextForYes->setText(QStringLiteral(" Ja "));
        c.txtTextForNo->setText(QStringLiteral("Nein"));
        c.txtTextForGeneral->setText(QStringLiteral(" Allgemein"));
        c.chcCopySkipEmptyFields->setChecked(true);
        c.cmbCopyFieldSep->setEditText(QStringLiteral(";"));
        c.cmbCopyRecordSep->setCurrentIndex(1);
        c.cmbCopyHeaderSep->setCurrentIndex(0);
        c.cmbCopyFormat->setCurrentIndex(1);
        c.cmbBarcodeTable->setCurrentIndex(c.cmbBarcodeTable->findText(QStringLiteral("Tasks")));
        c.cmbBarcodeField->setCurrentIndex(c.cmbBarcodeField->findText(QStringLiteral("Title")));
        c.chcUseCustomFont->setChecked(true);
        c.cmbDataFontSize->setCurrentIndex(c.cmbDataFontSize->findText(QStringLiteral("10")));
        c.chcNewTabForNewDT->setChecked(false);
        c.chcMinToTrayOnMinimize->setChecked(true);
        c.cmbSystemSounds->setCurrentIndex(0);
        c.txtAlrSnoozeMin->setText(QStringLiteral("3.5"));
        c.cmbDefaultCatalog->setCurrentIndex(c.cmbDefaultCatalog->findText(QStringLiteral("Notes")));
        c.chcLoginRemPwd->setChecked(true);
        c.cmdSaveAndExit->click();

        QCOMPARE(prompts.unexpected(), 0);
        QCOMPARE(store.keys(), globalKeys + personalKeys(true) + QStringList{QStringLiteral("pref defaultUser")});
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(m_reloads, 1);

        const QMap<QString, QString> stored = {
            {QStringLiteral("dateDisplayOrder"), QStringLiteral("DMY")},
            {QStringLiteral("timeDisplayFormat12Hour"), QStringLiteral("0")},
            {QStringLiteral("firstDayOfWeek"), QStringLiteral("1")},
            {QStringLiteral("formLabelAlignment"), QStringLiteral("3")},
            {QStringLiteral("maxRecordsPerPage"), QStringLiteral("500")},
            {QStringLiteral("maxGuideItemCount"), QStringLiteral("20")},
            {QStringLiteral("msgReadKeepMin"), QStringLiteral("10080")},
            {QStringLiteral("msgUnreadExpireMin"), QStringLiteral("1440")},
            {QStringLiteral("devMessagesDisplay"), QStringLiteral("1")},
            {QStringLiteral("sysRecalcGlobal"), QStringLiteral("1")},
            {QStringLiteral("sysRecalcGridData"), QStringLiteral("0")},
            {QStringLiteral("sysSendBugReports"), QStringLiteral("0")},
            {QStringLiteral("dbAutoBackupMode"), QStringLiteral("2")},
            {QStringLiteral("dbAutoBackupInterval"), QStringLiteral("15")},
            {QStringLiteral("dbBackupFolder"), custom},
            {QStringLiteral("dbAutoBackupDeleteAfter"), QStringLiteral("9999")},
            {QStringLiteral("displayedTextForTrue"), QStringLiteral("Ja")},
            {QStringLiteral("displayedTextForFalse"), QStringLiteral("Nein")},
            {QStringLiteral("displayedTextForGeneral"), QStringLiteral(" Allgemein")},
            {QStringLiteral("copyIncludeHeaders"), QStringLiteral("1")},
            {QStringLiteral("copySkipEmptyFields"), QStringLiteral("1")},
            {QStringLiteral("copyUseQuotes"), QStringLiteral("1")},
            {QStringLiteral("copyFieldSeperator"), QStringLiteral(";")},
            {QStringLiteral("copyRecordSeperator"), QStringLiteral("\r\n\r\n")},
            {QStringLiteral("copyHeaderSeperator"), QStringLiteral("\r\n")},
            {QStringLiteral("copyUseDisplayFormat"), QStringLiteral("0")},
            {QStringLiteral("barcodeColumnID"), QString::number(title->ID)},
            // The last backup at 12:00 plus 15 minutes lies before the save at 14:30:05.
            {QStringLiteral("dbAutoBackupNextTime"), QStringLiteral("20240310143005")},
            {QStringLiteral("dbAutoBackupUserID"), QString::number(currentUser().ID)},
            {QStringLiteral("reqPasswordOnStartUp"), QStringLiteral("0")}};
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QCOMPARE(globalRow(it.key()), it.value());
        QCOMPARE(globalRow(QStringLiteral("dateDisplayFormatLong")), dateSettings().dateDisplayFormatLong);

        QCOMPARE(userRow(QStringLiteral("useCustomDataDisplayFont")), QStringLiteral("1"));
        QCOMPARE(userRow(QStringLiteral("dataDisplayFontSize")), QStringLiteral("10"));
        QCOMPARE(userRow(QStringLiteral("dataDisplayFontName")), c.cmbDataFontName->currentText());
        QCOMPARE(userRow(QStringLiteral("backColorDataPanel")), QStringLiteral("12310244"));
        QCOMPARE(userRow(QStringLiteral("backColorMainWindow")), QString::number(dbUser::systemButtonFaceColour));
        QCOMPARE(userRow(QStringLiteral("newTabForNewDT")), QStringLiteral("0"));
        QCOMPARE(userRow(QStringLiteral("sendToTrayOnMinimize")), QStringLiteral("1"));
        QCOMPARE(userRow(QStringLiteral("playSystemSounds")), QStringLiteral("0"));
        QCOMPARE(userRow(QStringLiteral("alrDefaultSnoozeMin")), QStringLiteral("4"));
        QCOMPARE(userRow(QStringLiteral("defaultTableID")), QString::number(catalog(QStringLiteral("Notes"))->ID));

        QCOMPARE(prefValue(QStringLiteral("toolbarButtonStyle")), QStringLiteral("2"));
        QCOMPARE(prefValue(QStringLiteral("dbBackupFolder")), custom);
        QCOMPARE(prefValue(QStringLiteral("RememberUID")), QStringLiteral("1"));
        QCOMPARE(prefValue(QStringLiteral("RememberPass")), QStringLiteral("1"));
        QCOMPARE(prefValue(QStringLiteral("StartWithWindows")), QStringLiteral("1"));
        QCOMPARE(prefValue(QStringLiteral("ShowOneTimeTips")), QStringLiteral("1"));
        QCOMPARE(prefValue(QStringLiteral("defaultUser")), QStringLiteral("ann"));

        // The program works with the stored values.
        QCOMPARE(globalConfig().maxRecordsPerPage, 500);
        QCOMPARE(globalConfig().dbAutoBackupMode, 34);
        QCOMPARE(globalConfig().toolbarButtonStyle, 2);
        QCOMPARE(dbBackupFolder(), custom);
        QCOMPARE(dbAutoBackupDeleteAfter(), 9999);
        QCOMPARE(currentUser().prefAlrDefaultSnoozeMin, 4);
        QVERIFY(environmentValues().RememberPass);

        // The autostart entry runs this program in the tray.
        QFile entry(runAtLogonEntryPath(QStringLiteral("Quorvel")));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY2(text.contains(QStringLiteral("Exec=")
                               + DesktopEntryExecValue({QCoreApplication::applicationFilePath(), QStringLiteral("/tray")})),
                 qPrintable(text));
        QCOMPARE(store.valueOf(QStringLiteral("run")), QCoreApplication::applicationFilePath() + QStringLiteral(" /tray"));
    }

    void clearedFlagsRemoveStartAndRememberedLogin()
    {
        QVERIFY(openAs(false));
        SavePrefSetting(QStringLiteral("defaultUser"), QStringLiteral("ann"));
        SavePrefSetting(QStringLiteral("defaultPass"), QStringLiteral("ABCDEF"));
        SetRunAtLogon(QStringLiteral("Quorvel"), QCoreApplication::applicationFilePath(), QStringLiteral("/tray"));
        QVERIFY(QFile::exists(runAtLogonEntryPath(QStringLiteral("Quorvel"))));
        RecordingStore store;
        frmSysOptionsGlobal dialog;
        dialog.setPreferenceStore(&store);
        dialog.controls().chcLoginRemUname->setChecked(false);
        dialog.controls().cmdSaveAndExit->click();
        QVERIFY(!QFile::exists(runAtLogonEntryPath(QStringLiteral("Quorvel"))));
        QCOMPARE(prefValue(QStringLiteral("StartWithWindows")), QStringLiteral("0"));
        QCOMPARE(prefValue(QStringLiteral("RememberUID")), QStringLiteral("0"));
        QCOMPARE(prefValue(QStringLiteral("defaultUser")), QString());
        QCOMPARE(prefValue(QStringLiteral("defaultPass")), QString());
        QCOMPARE(store.valueOf(QStringLiteral("run")), QString());
    }

    void rememberedPasswordIsKeptWhileRemembered()
    {
        QVERIFY(openAs(false));
        SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));
        SavePrefSetting(QStringLiteral("defaultPass"), QStringLiteral("ABCDEF"));
        InitializeEnvironment();
        RecordingStore store;
        frmSysOptionsGlobal dialog;
        dialog.setPreferenceStore(&store);
        dialog.controls().cmdSaveAndExit->click();
        QCOMPARE(prefValue(QStringLiteral("defaultPass")), QStringLiteral("ABCDEF"));
        QCOMPARE(store.keys().last(), QStringLiteral("pref defaultUser"));
    }

    void userWithoutRightWritesOnlyPersonalValues()
    {
        QVERIFY(openAs(false));
        setGlobalRow(QStringLiteral("reqPasswordOnStartUp"), QStringLiteral("0"));
        const QStringList globalsBefore = [] {
            QStringList rows;
            for (const QStringList &row : UsersFixture::rows(QStringLiteral(
                     "SELECT configName, configValue FROM KS_sysConfig WHERE configUserID=0 ORDER BY configName")))
                rows << row.join(QLatin1Char('='));
            return rows;
        }();
        RecordingStore store;
        frmSysOptionsGlobal dialog;
        dialog.setPreferenceStore(&store);
        // Another administrator requires passwords meanwhile.
        setGlobalRow(QStringLiteral("reqPasswordOnStartUp"), QStringLiteral("1"));
        dialog.controls().cmdSaveAndExit->click();
        QCOMPARE(store.keys(), personalKeys(false) + forgotten);
        QCOMPARE(globalRow(QStringLiteral("reqPasswordOnStartUp")), QStringLiteral("1"));
        QStringList globalsAfter;
        for (const QStringList &row : UsersFixture::rows(QStringLiteral(
                 "SELECT configName, configValue FROM KS_sysConfig WHERE configUserID=0 ORDER BY configName")))
            globalsAfter << row.join(QLatin1Char('='));
        globalsAfter.replaceInStrings(QStringLiteral("reqPasswordOnStartUp=1"), QStringLiteral("reqPasswordOnStartUp=0"));
        QCOMPARE(globalsAfter, globalsBefore);
        QCOMPARE(prefValue(QStringLiteral("toolbarButtonStyle")), QStringLiteral("<none>"));
        QCOMPARE(prefValue(QStringLiteral("dbBackupFolder")), QStringLiteral("<none>"));
    }

    void unexpectedErrorEndsOnlyItsPart()
    {
        QVERIFY(openAs(true));
        RecordingStore store;
        store.throwAt = QStringLiteral("global devMessagesDisplay");
        TraceCounter errors;
        frmSysOptionsGlobal dialog;
        dialog.setPreferenceStore(&store);
        dialog.show();
        dialog.controls().cmbMaxRecsPerPage->setCurrentIndex(0);
        dialog.controls().chcRecalcAllTables->setChecked(false);
        const QString recalcBefore = globalRow(QStringLiteral("sysRecalcGlobal"));
        QVERIFY(recalcBefore != QLatin1String("0"));
        dialog.controls().cmdSaveAndExit->click();
        QCOMPARE(store.keys().mid(0, 9), globalKeys.mid(0, 9));
        QCOMPARE(store.keys().mid(9), personalKeys(true) + forgotten);
        QCOMPARE(globalRow(QStringLiteral("maxRecordsPerPage")), QStringLiteral("20"));
        QCOMPARE(globalRow(QStringLiteral("sysRecalcGlobal")), recalcBefore);
        QVERIFY(!userRow(QStringLiteral("defaultTableID")).isEmpty());
        QVERIFY(errors.descriptions().contains(QStringLiteral("forced failure")));
        // The save failed: the dialog stays open with the edits.
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.controls().chcRecalcAllTables->isChecked());
        dialog.reject();
    }

    void failedKeyDoesNotStopTheOthers()
    {
        QVERIFY(openAs(true));
        RecordingStore store;
        store.failAt = QStringLiteral("global devMessagesDisplay");
        const QString devBefore = globalRow(QStringLiteral("devMessagesDisplay"));
        frmSysOptionsGlobal dialog;
        dialog.setPreferenceStore(&store);
        dialog.show();
        dialog.controls().chcDisplayDevMessages->setChecked(!dialog.controls().chcDisplayDevMessages->isChecked());
        dialog.controls().cmdSaveAndExit->click();
        QCOMPARE(store.keys(), globalKeys + personalKeys(true) + forgotten);
        QCOMPARE(globalRow(QStringLiteral("devMessagesDisplay")), devBefore);
        QCOMPARE(globalRow(QStringLiteral("sysRecalcGlobal")), QStringLiteral("1"));
        QCOMPARE(globalRow(QStringLiteral("dbAutoBackupUserID")), QString::number(currentUser().ID));
        QVERIFY(dialog.isVisible());
        dialog.reject();
    }

    void cancelWritesNothingAndRestoresMemory()
    {
        QVERIFY(openAs(true));
        setGlobalRow(QStringLiteral("maxRecordsPerPage"), QStringLiteral("50"));
        const int rowsBefore = count(QStringLiteral("SELECT ID FROM KS_sysConfig"));
        const QString settingsBefore = [] {
            QFile file(settingsFilePath());
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        }();
        PromptResponder prompts;
        prompts.answer(ibrOkValue, QStringLiteral("yyyy"));
        frmSysOptionsGlobal dialog;
        const QString storedFormat = dateSettings().dateDisplayFormatLong;
        const SysOptionsControls &c = dialog.controls();
        c.cmbMaxRecsPerPage->setCurrentIndex(0);
        c.txtTextForYes->setText(QStringLiteral("Oui"));
        c.cmbDateFormat->setCurrentIndex(c.cmbDateFormat->count() - 1);
        QCOMPARE(dateSettings().dateDisplayFormatLong, QStringLiteral("yyyy"));
        // Memory changed behind the dialog's back is put back too.
        globalConfig().maxRecordsPerPage = 7;
        c.cmdCancel->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysConfig")), rowsBefore);
        QFile file(settingsFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), settingsBefore);
        QCOMPARE(globalConfig().maxRecordsPerPage, 50);
        QCOMPARE(dateSettings().dateDisplayFormatLong, storedFormat);
    }

    // ---- the rules without the window -----------------------------------------------------------

    void storedNumbers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("days empty") << "days" << "" << "1";
        QTest::newRow("days 0") << "days" << "0" << "1";
        QTest::newRow("days text") << "days" << "many" << "1";
        QTest::newRow("days 12000") << "days" << "12000" << "9999";
        QTest::newRow("days 45 days") << "days" << "45 days" << "45";
        QTest::newRow("days fraction") << "days" << "2.5" << "2.5";
        QTest::newRow("snooze empty") << "snooze" << "" << "1";
        QTest::newRow("snooze 0") << "snooze" << "0" << "1";
        QTest::newRow("snooze 2.5") << "snooze" << "2.5" << "2";
        QTest::newRow("snooze 3.5") << "snooze" << "3.5" << "4";
        QTest::newRow("snooze large") << "snooze" << "100000" << "100000";
        QTest::newRow("snooze too large") << "snooze" << "1E12" << "";
    }
    void storedNumbers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        if (kind == QLatin1String("days"))
            QCOMPARE(PreferencesSave::CleanupDaysValue(false, typed), stored);
        else
            QCOMPARE(PreferencesSave::SnoozeMinutesValue(typed), stored);
        QCOMPARE(PreferencesSave::CleanupDaysValue(true, typed), QStringLiteral("0"));
    }

    void tooLargeSnoozeIsRefused()
    {
        QVERIFY(openAs(false));
        RecordingStore store;
        PromptResponder prompts;
        frmSysOptionsGlobal dialog;
        dialog.setPreferenceStore(&store);
        dialog.show();
        dialog.controls().txtAlrSnoozeMin->setText(QStringLiteral("99999999999"));
        dialog.controls().cmdSaveAndExit->click();
        QCOMPARE(prompts.asked().size(), 1);
        QVERIFY(store.writes.isEmpty());
        QVERIFY(dialog.isVisible());
        dialog.reject();
    }

    void nextBackupTime_data()
    {
        QTest::addColumn<qint64>("last");
        QTest::addColumn<int>("interval");
        QTest::addColumn<qint64>("next");
        const qint64 now = 20240310143005;
        QTest::newRow("never backed up") << qint64(0) << 60 << now;
        QTest::newRow("not a date-time") << qint64(20241399000000) << 60 << now;
        QTest::newRow("due later") << qint64(20240310140000) << 60 << qint64(20240310150000);
        QTest::newRow("overdue") << qint64(20240310120000) << 60 << now;
        QTest::newRow("across midnight") << qint64(20240310230000) << 1440 << qint64(20240311230000);
    }
    void nextBackupTime()
    {
        QFETCH(qint64, last);
        QFETCH(int, interval);
        QFETCH(qint64, next);
        QCOMPARE(PreferencesSave::NextBackupTime(last, interval, 20240310143005), next);
    }

    void dependentRules_data()
    {
        QTest::addColumn<bool>("rememberUID");
        QTest::addColumn<bool>("startWithWindows");
        QTest::addColumn<int>("backupMode");
        QTest::addColumn<bool>("pageVisible");
        QTest::addColumn<QString>("expected");   // pass, start, details, warning, interval, tray
        QTest::newRow("all on, periodic") << true << true << 34 << true << "pass start details interval";
        QTest::newRow("no login name") << false << true << 33 << true << "details tray";
        QTest::newRow("no start") << true << false << 33 << true << "pass details tray";
        QTest::newRow("backups off") << true << true << 0 << true << "pass start warning";
        QTest::newRow("other page") << true << true << 34 << false << "pass start interval";
    }
    void dependentRules()
    {
        QFETCH(bool, rememberUID);
        QFETCH(bool, startWithWindows);
        QFETCH(int, backupMode);
        QFETCH(bool, pageVisible);
        QFETCH(QString, expected);
        DependentInputs in;
        in.rememberUID = rememberUID;
        in.rememberPass = true;
        in.startWithWindows = startWithWindows;
        in.backupMode = backupMode;
        in.backupPageVisible = pageVisible;
        const DependentStates out = PreferenceRules::RefreshDependentStates(in);
        QStringList shown;
        if (out.rememberPassChecked && out.rememberPassEnabled)
            shown << QStringLiteral("pass");
        if (out.startWithWindowsChecked && out.startWithWindowsEnabled)
            shown << QStringLiteral("start");
        if (out.backupDetailsVisible)
            shown << QStringLiteral("details");
        if (out.backupWarningVisible)
            shown << QStringLiteral("warning");
        if (out.backupIntervalEnabled)
            shown << QStringLiteral("interval");
        if (out.trayWarningVisible)
            shown << QStringLiteral("tray");
        QCOMPARE(shown.join(QLatin1Char(' ')), expected);
    }
};

QV_TEST_MAIN(tst_users_prefdialog)
#include "tst_users_prefdialog.moc"
