/*
 * Drives the preferences dialog through its widgets, clicks save or cancel, and reads back the
 * database rows, the local settings and the values in memory. A recording store handed to the
 * dialog logs the written keys in order and can be told to fail or throw at one key, while queued
 * answers stand in for the user at prompts. The dialog tests share the fixture f: openAs comes
 * first, its flag deciding whether the user may write global values, then the store is set before
 * the click. The last group mostly calls the rule functions directly with plain values, apart from
 * one test that shows a refused number in the dialog.
 */
#include "TestMain.h"
#include "PrefDialogFixture.h"
#include "PromptResponder.h"
#include "TestPg.h"
#include "UsersFixture.h"

#include "common/GlobalConfig.h"
#include "common/ManualClock.h"
#include "data/connection/BackupSettings.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/RunAtLogon.h"
#include "system/SecretStore.h"
#include "ui/frmSysOptionsGlobal.h"
#include "users/CurrentUser.h"
#include "users/PreferenceRules.h"
#include "users/PreferencesSave.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace PrefTest;
using namespace UsersFixture;

// The save of the preferences dialog through its widgets (order, values, partial failures,
// refusals) and the save's rules without the window.
class tst_users_prefsave : public QObject
{
    Q_OBJECT

    PrefDialogFixture f;

private Q_SLOTS:
    // Qt Test calls initTestCase and cleanupTestCase once for the class, but init and cleanup
    // around each data row too, so each row of a data-driven test passes through the fixture
    // again.
    void initTestCase() { f.initTestCase(); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }
    void cleanupTestCase() { f.cleanupTestCase(); }

    // ---- saving -------------------------------------------------------------------------------

    void equalDisplayTextsAreRefused_data()
    {
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        // The texts count as equal after trimming and without regard to case: " On" and "on  "
        // both come down to "on".
        QTest::newRow("same") << "Yes" << "Yes";
        QTest::newRow("both empty") << "" << "";
        QTest::newRow("case") << "Ja" << "jA";
        QTest::newRow("blanks") << " On" << "on  ";
    }
    void equalDisplayTextsAreRefused()
    {
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QVERIFY(f.openAs(true));
        // Taken before the click, so that the later count shows the refusal added no global row.
        const int rowsBefore = globalRowCount();
        // Declared before the dialog, so it is destroyed after it; the dialog receives just its
        // address. The other dialog tests keep the same order.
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
        // The check has to run before the first write. A refusal halfway through would leave some
        // keys saved and others not.
        QVERIFY(store.writes.isEmpty());
        QCOMPARE(globalRowCount(), rowsBefore);
        QVERIFY(dialog.isVisible());
        // A successful save raises this counter to 1, as the full save below checks; a refused one
        // must leave it at 0.
        QCOMPARE(f.reloads, 0);
        dialog.reject();
    }

    // The two texts are compared as typed: "" and "Yes" differ, so the save goes ahead. The
    // default Yes for an empty field is filled in afterwards, which is why both keys may end up
    // equal here although two typed Yes texts are refused. An empty general text gets its default,
    // General, in the same way.
    void emptyYesBesideYesIsSavedAsYes()
    {
        QVERIFY(f.openAs(true));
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
        // Supplies the engine column that the test fetches, so the whole save is repeated for each
        // database engine listed there.
        TestPg::addEngineRows();
    }
    void fullSaveWritesEveryKeyInOrder()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(f.openAs(true, engine));
        // A fixed time makes the stored next backup time exact; with the real clock it would
        // differ on each run.
        ManualClock clock(QDateTime(QDate(2024, 3, 10), QTime(14, 30, 5)));
        setClock(&clock);
        // An interval of 15 minutes, chosen below, puts the next backup at 12:15, already past on
        // the fixed clock.
        setGlobalRow(QStringLiteral("dbAutoBackupLastTime"), QStringLiteral("20240310120000"));
        const QString custom = f.rootPath() + QStringLiteral("/backups/");
        // Created beforehand, so the folder exists when it is given as the answer to the folder
        // prompt.
        QDir().mkpath(custom);
        // The barcode field is stored as the column's ID, so the expected value is taken from the
        // catalog and not from the displayed name.
        dbColumn *title = PrefDialogFixture::catalog(QStringLiteral("Tasks"))->GetColumnObjectFromLocalName(QStringLiteral("Title"));
        RecordingStore store;
        PromptResponder prompts;
        frmSysOptionsGlobal dialog;
        dialog.setPreferenceStore(&store);
        dialog.show();
        const SysOptionsControls &c = dialog.controls();
        // List positions are not the stored values. Position 0 is stored as DMY here, position 6
        // of the weekdays as 1, position 4 of the page sizes as 500, and position 2 of the
        // read-message times as 10080 minutes, which is seven days.
        c.cmbDateOrder->setCurrentIndex(0);
        c.cmbTimeFormat->setCurrentIndex(1);
        c.cmbWeekdays->setCurrentIndex(6);
        c.cmbButtonStyle->setCurrentIndex(0);
        c.cmbMaxRecsPerPage->setCurrentIndex(4);
        c.cmbMaxGuideItemCount->setCurrentIndex(1);
        c.cmbKeepReadMsgTime->setCurrentIndex(2);
        c.cmbUnreadMsgMaxExpireTime->setCurrentIndex(1);
        // Answers are queued before the widget is changed, because the prompt appears during the
        // change itself.
        prompts.answer(ibrOk);     // the warning about the recalculation
        c.chcRecalcGridData->setChecked(false);
        c.chcAutoSendBugReports->setChecked(false);
        c.cmbBackupMode->setCurrentIndex(1);
        c.cmbBackupInterval->setCurrentIndex(3);
        // Choosing the folder type below asks for the folder at once, so the answer has to be
        // waiting by then.
        prompts.answer(folderAnswer(custom));
        c.cmbBackupFolderType->setCurrentIndex(1);
        c.cmbBackupCleanup->setCurrentIndex(1);
        // Above the upper limit on purpose: the save stores 9999.
        c.txtBackupCleanupDays->setText(QStringLiteral("12000"));
        // The yes and no texts are trimmed before storing, giving "Ja", whereas the general text
        // keeps its leading blank.
        c.txtTextForYes->setText(QStringLiteral(" Ja "));
        c.txtTextForNo->setText(QStringLiteral("Nein"));
        c.txtTextForGeneral->setText(QStringLiteral(" Allgemein"));
        c.chcCopySkipEmptyFields->setChecked(true);
        // Text typed into the box is stored as it stands, while the separators picked by position
        // below are stored as line breaks: position 1 as two, position 0 as one.
        c.cmbCopyFieldSep->setEditText(QStringLiteral(";"));
        c.cmbCopyRecordSep->setCurrentIndex(1);
        c.cmbCopyHeaderSep->setCurrentIndex(0);
        c.cmbCopyFormat->setCurrentIndex(1);
        // The table is set before the field is looked up. findText returns -1 for an entry that is
        // not in the list, and setting that index would leave no field selected.
        c.cmbBarcodeTable->setCurrentIndex(c.cmbBarcodeTable->findText(QStringLiteral("Tasks")));
        c.cmbBarcodeField->setCurrentIndex(c.cmbBarcodeField->findText(QStringLiteral("Title")));
        c.chcUseCustomFont->setChecked(true);
        c.cmbDataFontSize->setCurrentIndex(c.cmbDataFontSize->findText(QStringLiteral("10")));
        c.chcNewTabForNewDT->setChecked(false);
        c.chcMinToTrayOnMinimize->setChecked(true);
        c.cmbSystemSounds->setCurrentIndex(0);
        // Stored as 4, since the snooze time is rounded to whole minutes.
        c.txtAlrSnoozeMin->setText(QStringLiteral("3.5"));
        c.cmbDefaultCatalog->setCurrentIndex(c.cmbDefaultCatalog->findText(QStringLiteral("Notes")));
        c.chcLoginRemPwd->setChecked(true);
        c.cmdSaveAndExit->click();

        // The recalculation warning and the folder question are the two prompts answered above; a
        // further one would be counted here.
        QCOMPARE(prompts.unexpected(), 0);
        // Checks order as well as completeness: global keys first, then the personal ones, then
        // the login name. As the password stays remembered, the list ends with defaultUser and not
        // with the keys in forgotten.
        QCOMPARE(store.keys(), globalKeys + personalKeys(true) + QStringList{QStringLiteral("pref defaultUser")});
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(f.reloads, 1);

        // A QMap sorts by key, so this table says nothing about write order, which the key list
        // above covers. It also holds values whose widgets were left alone, such as
        // sysRecalcGlobal, because the save writes those too.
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
        // Compared with the value in memory and not with a literal: what matters is that the row
        // and the running program agree.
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
        // The start table is stored by ID, like the barcode column, so the chosen name is
        // translated back through the catalog.
        QCOMPARE(userRow(QStringLiteral("defaultTableID")), QString::number(PrefDialogFixture::catalog(QStringLiteral("Notes"))->ID));

        QCOMPARE(prefValue(QStringLiteral("toolbarButtonStyle")), QStringLiteral("2"));
        // The backup folder is kept in two places, the global row checked above and the local
        // settings, and both must receive the new path.
        QCOMPARE(prefValue(QStringLiteral("dbBackupFolder")), custom);
        QCOMPARE(prefValue(QStringLiteral("RememberUID")), QStringLiteral("1"));
        QCOMPARE(prefValue(QStringLiteral("RememberPass")), QStringLiteral("1"));
        QCOMPARE(prefValue(QStringLiteral("StartWithWindows")), QStringLiteral("1"));
        QCOMPARE(prefValue(QStringLiteral("ShowOneTimeTips")), QStringLiteral("1"));
        QCOMPARE(prefValue(QStringLiteral("defaultUser")), QStringLiteral("ann"));

        // The program works with the stored values.
        QCOMPARE(globalConfig().maxRecordsPerPage, 500);
        // Memory holds 34 for the mode whose row holds 2, so the two forms must not be compared
        // with each other directly. The rule tests at the end use the memory form.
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
        // The path may need quoting in a desktop entry, so the expected text is built with the
        // helper for Exec values. On failure the whole entry is printed.
        QVERIFY2(text.contains(QStringLiteral("Exec=")
                               + DesktopEntryExecValue({QCoreApplication::applicationFilePath(), QStringLiteral("/tray")})),
                 qPrintable(text));
        // The store records the command unquoted, as path, blank and argument, unlike the Exec
        // line in the entry.
        QCOMPARE(store.valueOf(QStringLiteral("run")), QCoreApplication::applicationFilePath() + QStringLiteral(" /tray"));
    }

    // Clearing the one box for the login name is enough to lose the remembered password and the
    // autostart too, since both depend on a remembered name. The row "no login name" of
    // dependentRules shows the same rule without the window.
    void clearedFlagsRemoveStartAndRememberedLogin()
    {
        QVERIFY(f.openAs(false));
        SavePrefSetting(QStringLiteral("defaultUser"), QStringLiteral("ann"));
        SavePrefSetting(QStringLiteral("defaultPass"), QStringLiteral("ABCDEF"));
        SetRunAtLogon(QStringLiteral("Quorvel"), QCoreApplication::applicationFilePath(), QStringLiteral("/tray"));
        // Proves that the entry is there first; otherwise the check after the save would pass even
        // if nothing had been removed.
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
        // An empty command in the store's log stands for removing the autostart entry.
        QCOMPARE(store.valueOf(QStringLiteral("run")), QString());
    }

    // A forgotten password leaves the keyring as every secret does, through the secret store and
    // the keyring's guard: a keyring that stays locked keeps its copy, and the user is told so
    // once in the run.
    void forgottenPasswordLeavesTheKeyringThroughTheSecretStore()
    {
        struct LockedKeyring : SecretService {
            Result read(const QString &, QString *) override { return Locked; }
            Result write(const QString &, const QString &) override { return Locked; }
            Result remove(const QString &) override { return Locked; }
        } keyring;
        setSecretService(&keyring);
        QVERIFY(f.openAs(false));
        SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("0"));
        SavePrefSetting(QStringLiteral("defaultPass"), QStringLiteral("ABCDEF"));
        // Runs after the settings are written and before the dialog is built, so that the
        // program's environment reflects RememberPass being 0.
        InitializeEnvironment();
        PromptResponder responder;
        // One answer for two saves: the second save must not ask again.
        responder.answer(ibrOk);
        // Both saves must still try to forget the password, which shows as defaultPass being the
        // last key each time; just the message is limited to one.
        for (int save = 0; save < 2; ++save) {
            RecordingStore store;
            frmSysOptionsGlobal dialog;
            dialog.setPreferenceStore(&store);
            dialog.controls().cmdSaveAndExit->click();
            QCOMPARE(store.keys().last(), QStringLiteral("pref defaultPass"));
        }
        // The copy in the local settings is cleared even though the keyring refused to remove its
        // own.
        QCOMPARE(prefValue(QStringLiteral("defaultPass")), QString());
        QCOMPARE(responder.asked().size(), 1);
        QCOMPARE(responder.asked().constFirst().title, QStringLiteral("Keyring Locked"));
        // The keyring object is local to this test, so the service must not point to it once the
        // function has returned.
        setSecretService(nullptr);
    }

    void rememberedPasswordIsKeptWhileRemembered()
    {
        QVERIFY(f.openAs(false));
        SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));
        SavePrefSetting(QStringLiteral("defaultPass"), QStringLiteral("ABCDEF"));
        InitializeEnvironment();
        RecordingStore store;
        frmSysOptionsGlobal dialog;
        dialog.setPreferenceStore(&store);
        dialog.controls().cmdSaveAndExit->click();
        QCOMPARE(prefValue(QStringLiteral("defaultPass")), QStringLiteral("ABCDEF"));
        // With the password remembered, the save ends at the login name and does not write
        // defaultPass at all, so the stored value survives untouched.
        QCOMPARE(store.keys().last(), QStringLiteral("pref defaultUser"));
    }

    void userWithoutRightWritesOnlyPersonalValues()
    {
        QVERIFY(f.openAs(false));
        setGlobalRow(QStringLiteral("reqPasswordOnStartUp"), QStringLiteral("0"));
        // Snapshot of the global rows, those with user ID 0, as name=value texts. Sorting by name
        // makes the lists before and after comparable entry by entry.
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
        // The dialog was built while the row still said 0. Had the save written global values for
        // this user, it would have put that outdated 0 over the new 1.
        dialog.controls().cmdSaveAndExit->click();
        QCOMPARE(store.keys(), personalKeys(false) + forgotten);
        QCOMPARE(globalRow(QStringLiteral("reqPasswordOnStartUp")), QStringLiteral("1"));
        QStringList globalsAfter;
        for (const QStringList &row : UsersFixture::rows(QStringLiteral(
                 "SELECT configName, configValue FROM KS_sysConfig WHERE configUserID=0 ORDER BY configName")))
            globalsAfter << row.join(QLatin1Char('='));
        // Turns back the one change the test made itself, so that the remaining rows can be
        // compared with the snapshot as a whole.
        globalsAfter.replaceInStrings(QStringLiteral("reqPasswordOnStartUp=1"), QStringLiteral("reqPasswordOnStartUp=0"));
        QCOMPARE(globalsAfter, globalsBefore);
        // These two local settings belong to the part that needs the right, so for this user they
        // are not written and read as missing.
        QCOMPARE(prefValue(QStringLiteral("toolbarButtonStyle")), QStringLiteral("<none>"));
        QCOMPARE(prefValue(QStringLiteral("dbBackupFolder")), QStringLiteral("<none>"));
    }

    void unexpectedErrorEndsOnlyItsPart()
    {
        QVERIFY(f.openAs(true));
        RecordingStore store;
        // Makes the store throw in the middle of the global keys, as opposed to failAt in the next
        // test, which makes a single write fail without an exception.
        store.throwAt = QStringLiteral("global devMessagesDisplay");
        TraceCounter errors;
        frmSysOptionsGlobal dialog;
        dialog.setPreferenceStore(&store);
        dialog.show();
        dialog.controls().cmbMaxRecsPerPage->setCurrentIndex(0);
        dialog.controls().chcRecalcAllTables->setChecked(false);
        const QString recalcBefore = globalRow(QStringLiteral("sysRecalcGlobal"));
        // If the old value were already 0, a row left alone could not be told from one written
        // with the cleared box.
        QVERIFY(recalcBefore != QLatin1String("0"));
        dialog.controls().cmdSaveAndExit->click();
        // The global part breaks off after nine logged keys, and the log continues directly with
        // the personal keys: the exception ends its own part and not the save.
        QCOMPARE(store.keys().mid(0, 9), globalKeys.mid(0, 9));
        QCOMPARE(store.keys().mid(9), personalKeys(true) + forgotten);
        // Keys written before the exception stay written; nothing is rolled back. The page size,
        // which comes earlier, is already 20, while sysRecalcGlobal, which comes later, keeps its
        // old value.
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
        QVERIFY(f.openAs(true));
        RecordingStore store;
        store.failAt = QStringLiteral("global devMessagesDisplay");
        const QString devBefore = globalRow(QStringLiteral("devMessagesDisplay"));
        frmSysOptionsGlobal dialog;
        dialog.setPreferenceStore(&store);
        dialog.show();
        // Flipped so that a successful write would change the row; only then does an unchanged row
        // prove that the write failed.
        dialog.controls().chcDisplayDevMessages->setChecked(!dialog.controls().chcDisplayDevMessages->isChecked());
        dialog.controls().cmdSaveAndExit->click();
        // Unlike after an exception, the remaining global keys are still attempted, and the rows
        // checked below show that they arrive.
        QCOMPARE(store.keys(), globalKeys + personalKeys(true) + forgotten);
        QCOMPARE(globalRow(QStringLiteral("devMessagesDisplay")), devBefore);
        QCOMPARE(globalRow(QStringLiteral("sysRecalcGlobal")), QStringLiteral("1"));
        QCOMPARE(globalRow(QStringLiteral("dbAutoBackupUserID")), QString::number(currentUser().ID));
        // One failed key is enough to keep the dialog open, although all the others were saved.
        QVERIFY(dialog.isVisible());
        dialog.reject();
    }

    void cancelWritesNothingAndRestoresMemory()
    {
        QVERIFY(f.openAs(true));
        setGlobalRow(QStringLiteral("maxRecordsPerPage"), QStringLiteral("50"));
        const int rowsBefore = count(QStringLiteral("SELECT ID FROM KS_sysConfig"));
        // Keeps the full text of the settings file, so that a change to any setting would be
        // noticed, not just to the ones edited here.
        const QString settingsBefore = [] {
            QFile file(settingsFilePath());
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        }();
        PromptResponder prompts;
        // Answers the prompt for a custom date format, which opens when the last entry of the
        // format list is chosen.
        prompts.answer(ibrOkValue, QStringLiteral("yyyy"));
        frmSysOptionsGlobal dialog;
        const QString storedFormat = dateSettings().dateDisplayFormatLong;
        const SysOptionsControls &c = dialog.controls();
        c.cmbMaxRecsPerPage->setCurrentIndex(0);
        c.txtTextForYes->setText(QStringLiteral("Oui"));
        c.cmbDateFormat->setCurrentIndex(c.cmbDateFormat->count() - 1);
        // The new format takes effect in memory at once, before any save, so cancelling has to
        // undo it actively and not merely skip the writes.
        QCOMPARE(dateSettings().dateDisplayFormatLong, QStringLiteral("yyyy"));
        // Memory changed behind the dialog's back is put back too.
        globalConfig().maxRecordsPerPage = 7;
        c.cmdCancel->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysConfig")), rowsBefore);
        QFile file(settingsFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), settingsBefore);
        // The 50 is the row set at the start: neither the 7 put into memory nor the page size of
        // 20 picked in the dialog remains.
        QCOMPARE(globalConfig().maxRecordsPerPage, 50);
        QCOMPARE(dateSettings().dateDisplayFormatLong, storedFormat);
    }

    // ---- the rules without the window -----------------------------------------------------------

    void storedNumbers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Empty, zero and text that is no number all become the minimum of 1. For days, a leading
        // number is used and the rest dropped, 12000 is cut to 9999, and a fraction is kept.
        QTest::newRow("days empty") << "days" << "" << "1";
        QTest::newRow("days 0") << "days" << "0" << "1";
        QTest::newRow("days text") << "days" << "many" << "1";
        QTest::newRow("days 12000") << "days" << "12000" << "9999";
        QTest::newRow("days 45 days") << "days" << "45 days" << "45";
        QTest::newRow("days fraction") << "days" << "2.5" << "2.5";
        QTest::newRow("snooze empty") << "snooze" << "" << "1";
        QTest::newRow("snooze 0") << "snooze" << "0" << "1";
        // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, so neither plain
        // rounding up nor cutting off would do.
        QTest::newRow("snooze 2.5") << "snooze" << "2.5" << "2";
        QTest::newRow("snooze 3.5") << "snooze" << "3.5" << "4";
        QTest::newRow("snooze large") << "snooze" << "100000" << "100000";
        // An empty result means the number cannot be stored. It is not cut to a limit as the days
        // are.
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
        // With the first argument true the result is 0 whatever was typed, a value the typed path
        // cannot yield for these inputs because its minimum is 1.
        QCOMPARE(PreferencesSave::CleanupDaysValue(true, typed), QStringLiteral("0"));
    }

    // The refusal as the user meets it: one prompt, no write at all, not even of the other
    // personal values, and a dialog that stays open for correction.
    void tooLargeSnoozeIsRefused()
    {
        QVERIFY(f.openAs(false));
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
        // Times are decimal numbers made of year, month, day, hour, minute and second, here
        // 14:30:05 on 10 March 2024. Minutes cannot simply be added to such a number; it has to be
        // treated as a date.
        const qint64 now = 20240310143005;
        QTest::newRow("never backed up") << qint64(0) << 60 << now;
        // Month 13 and day 99 do not exist, so the value counts like no backup at all and the next
        // one is due now.
        QTest::newRow("not a date-time") << qint64(20241399000000) << 60 << now;
        // 14:00 plus 60 minutes is 15:00, still ahead of 14:30:05, so the sum is kept. In the next
        // row 12:00 plus 60 minutes is 13:00, already past, and the current time replaces it.
        QTest::newRow("due later") << qint64(20240310140000) << 60 << qint64(20240310150000);
        QTest::newRow("overdue") << qint64(20240310120000) << 60 << now;
        // 1440 minutes are one day, so the date part has to move on to the 11th while the time
        // stays at 23:00.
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
        // Mode 34 enables the interval and 33 does not. With backups on, the tray warning appears
        // once the program no longer starts with Windows, be it by choice or because the login
        // name is not remembered.
        QTest::newRow("all on, periodic") << true << true << 34 << true << "pass start details interval";
        QTest::newRow("no login name") << false << true << 33 << true << "details tray";
        QTest::newRow("no start") << true << false << 33 << true << "pass details tray";
        // With mode 0 the warning takes the place of the details. In the row after it the hidden
        // page suppresses the details, yet the interval stays enabled, as it follows the mode
        // alone.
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
        // Set in each row, so a missing "pass" in the result comes from the rule and not from the
        // input.
        in.rememberPass = true;
        in.startWithWindows = startWithWindows;
        in.backupMode = backupMode;
        in.backupPageVisible = pageVisible;
        const DependentStates out = PreferenceRules::RefreshDependentStates(in);
        QStringList shown;
        // A box that is checked but disabled, or enabled but unchecked, does not count as on.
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
        // The words are appended in a fixed order, so the expected texts in the data must follow
        // the order pass, start, details, warning, interval, tray.
        QCOMPARE(shown.join(QLatin1Char(' ')), expected);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included below, after the class is complete.
QV_TEST_MAIN(tst_users_prefsave)
#include "tst_users_prefsave.moc"
