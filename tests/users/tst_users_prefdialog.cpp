/*
 * Drives the preferences dialog through its own widgets and checks what it shows after loading and
 * how its controls answer to edits. A test opens a session through the shared fixture, with or
 * without the settings right, writes stored values as global, user or local settings, and then
 * builds the dialog, which picks them up; rows meant for a dialog must therefore be written before
 * it is constructed. Questions and pickers are answered from a queue in PromptResponder, filled
 * before the click or selection that raises them. The tests close their dialogs with reject(), so
 * what they find stored afterwards was written by the test itself or by an action that takes
 * effect at once.
 */
#include "TestMain.h"
#include "PrefDialogFixture.h"
#include "PromptResponder.h"
#include "UsersFixture.h"
#include "WindowShots.h"

#include "common/FileHelpers.h"
#include "data/connection/dbConnection.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/ShellOpener.h"
#include "ui/WindowsColour.h"
#include "ui/frmSysOptionsGlobal.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/PreferencePages.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace PrefTest;
using namespace UsersFixture;

namespace {

// Remembers the addresses the desktop would have opened.
class RecordingOpener : public ShellOpener
{
public:
    // Registers a pointer to itself, so the object must stay alive while it is the opener. The
    // destructor takes the pointer back, also when a failed check leaves the test early.
    RecordingOpener() { setShellOpener(this); }
    ~RecordingOpener() override { setShellOpener(nullptr); }
    bool openUrl(const QUrl &url, QObject *) override
    {
        // Keeps the addresses in call order, so a test can compare the one from the button with
        // the one from the key. Returning true tells the caller that the address was opened.
        urls << url.toString();
        return true;
    }
    QStringList urls;
};

} // namespace

// The preferences dialog through its widgets: what it shows when it opens, and its edits.
class tst_users_prefdialog : public QObject
{
    Q_OBJECT

    PrefDialogFixture f;

private Q_SLOTS:
    // Qt Test finds these four slots by name: the TestCase pair runs once around the whole class,
    // init and cleanup run around each test function and each of its data rows. Cleanup also runs
    // after a failed check, which returns from the test before its own closing lines.
    void initTestCase() { f.initTestCase(); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }
    void cleanupTestCase() { f.cleanupTestCase(); }

    // ---- contents and opening ----------------------------------------------------------------

    void treeAndTitleFollowTheSettingsRight_data()
    {
        QTest::addColumn<bool>("settingsRight");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("titleColour");
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<int>("firstPage");
        // These four entries are the whole tree without the right and follow the eight system
        // entries with it, twelve in all.
        const QStringList personal = {QStringLiteral("My Preferences"), QStringLiteral("Appearance"),
                                      QStringLiteral("Behavior"), QStringLiteral("Startup")};
        // The last value is a page key, not a position in the tree: the tree starts with a group
        // node, and the first real page below it is key 1.
        QTest::newRow("with the right")
            << true << QStringLiteral("Preferences") << 1065162
            << (QStringList{QStringLiteral("System Preferences"), QStringLiteral("Display"), QStringLiteral("Date & Time"),
                            QStringLiteral("Data Conversion"), QStringLiteral("Barcode Reader"),
                            QStringLiteral("Performance"), QStringLiteral("Backup & Recovery"), QStringLiteral("Privacy")}
                + personal)
            << 1;
        // Without the right the first page is key 21, the first one under the personal group.
        QTest::newRow("without it") << false << QStringLiteral("My Preferences") << 14499599 << personal << 21;
    }
    void treeAndTitleFollowTheSettingsRight()
    {
        QFETCH(bool, settingsRight);
        QFETCH(QString, title);
        QFETCH(int, titleColour);
        QFETCH(QStringList, nodes);
        QFETCH(int, firstPage);
        // The right has to be settled before the dialog is built, because the tree, the title and
        // the first page depend on it.
        QVERIFY(f.openAs(settingsRight));
        frmSysOptionsGlobal dialog;
        dialog.show();
        // The window title is the same for both rows; only the header label and its colour change.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(dialog.controls().lblFormHeader->text(), title);
        QCOMPARE(dialog.controls().lblFormHeader->palette().color(QPalette::WindowText), ColourFromNumber(titleColour));
        // Compares texts and order together, group nodes included.
        QCOMPARE(nodeTexts(dialog), nodes);
        QStringList firstFrames;
        for (const PageFrame &frame : PreferencePages::FramesOfPage(firstPage))
            firstFrames << frame.frame;
        QCOMPARE(dialog.shownPage(), firstPage);
        QVERIFY(node(dialog, firstPage)->font(0).bold());
        QCOMPARE(visibleFrames(dialog), firstFrames);
        // Edits made by a user and values set by the loading are treated differently, so the
        // loading state must be over once the dialog is open.
        QVERIFY(!dialog.isLoading());
        // The row's tag becomes part of the picture name, with hyphens for blanks: "with the
        // right" gives "opened-with-the-right". Both rows thus keep a picture of their own.
        snap(&dialog, QStringLiteral("opened-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));

        // A group node shows no page: the page, the bold node and the controls stay.
        const int sounds = dialog.controls().cmbSystemSounds->currentIndex();
        dialog.controls().tvPref->setCurrentItem(node(dialog, PreferencePages::personalGroupKey));
        QCOMPARE(dialog.shownPage(), firstPage);
        QVERIFY(node(dialog, firstPage)->font(0).bold());
        QVERIFY(!node(dialog, PreferencePages::personalGroupKey)->font(0).bold());
        QCOMPARE(visibleFrames(dialog), firstFrames);
        // The sounds picker stands in for the page's controls: its row would differ if selecting
        // the group had reloaded it with another value.
        QCOMPARE(dialog.controls().cmbSystemSounds->currentIndex(), sounds);
        dialog.reject();
    }

    // Every page shows its own group boxes and nothing else; the messenger box never shows.
    void everyPageShowsItsFrames()
    {
        QVERIFY(f.openAs(true));
        // Stored mode 2 means periodic backups. It keeps the backup details on view during the
        // walk through the pages, and makes the later switch to "off" a real change that has to be
        // confirmed.
        setGlobalRow(QStringLiteral("dbAutoBackupMode"), QStringLiteral("2"));
        setGlobalRow(QStringLiteral("dbAutoBackupDeleteAfter"), QStringLiteral("30"));
        const dbColumn *title = PrefDialogFixture::catalog(QStringLiteral("Tasks"))->GetColumnObjectFromLocalName(QStringLiteral("Title"));
        // The barcode field is stored as a column ID and not as a name, hence the look-up in the
        // catalog first.
        setGlobalRow(QStringLiteral("barcodeColumnID"), QString::number(title->ID));
        frmSysOptionsGlobal dialog;
        dialog.show();
        // Pairs of page key and picture name. The pictures are numbered in the order of the tree,
        // which the keys do not follow: the barcode page has key 8 but is the fourth picture.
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
            // The expected boxes come from the same page table for every key, so a box added to a
            // page there needs no change here.
            for (const PageFrame &frame : PreferencePages::FramesOfPage(key))
                expected << frame.frame;
            QStringList shown = visibleFrames(dialog);
            QCOMPARE(shown, expected);
            // The second quick tip belongs to the privacy page, key 7, and must disappear again on
            // the pages after it.
            QCOMPARE(dialog.controls().uctQuickTips2->isVisible(), key == 7);
            QVERIFY(!dialog.controls().fraMessenger->isVisible());
            // The list of cut captions must be empty; joined with blanks it is also the failure
            // text, which names the captions that do not fit.
            QVERIFY2(QvTest::cutCaptions(&dialog).isEmpty(), qPrintable(QvTest::cutCaptions(&dialog).join(QLatin1Char(' '))));
            snap(&dialog, picture);
        }
        // The backup page with backups off shows the warning instead of the details.
        dialog.controls().tvPref->setCurrentItem(node(dialog, 6));
        PromptResponder prompts;
        // Turning off backups that are stored as on asks first. The selection below runs its
        // handler before it returns, so the Yes has to be waiting already.
        prompts.answer(ibrYes);
        dialog.controls().cmbBackupMode->setCurrentIndex(2);
        QVERIFY(dialog.controls().lblWarningBackup->isVisible());
        QVERIFY(!dialog.controls().fraBackupDetails->isVisible());
        snap(&dialog, QStringLiteral("6-backup-disabled"));
        // The startup page with its warning.
        dialog.controls().tvPref->setCurrentItem(node(dialog, 23));
        // Clearing the remembered user name is what brings up the warning on the startup page.
        dialog.controls().chcLoginRemUname->setChecked(false);
        snap(&dialog, QStringLiteral("10-startup-warning"));
        dialog.reject();
    }

    // No stored rows are written here: the checks cover controls that stay disabled or hidden,
    // fixed texts and the placing of the button row.
    void fixedControlsAndTexts()
    {
        QVERIFY(f.openAs(true));
        frmSysOptionsGlobal dialog;
        dialog.show();
        const SysOptionsControls &c = dialog.controls();
        QVERIFY(!c.chcStickyFieldLabels->isEnabled());
        // Asks isHidden() instead of isVisible(): a control on a page not shown is invisible
        // anyway, so only an explicit hide proves that it stays away on its own page too.
        for (QWidget *never : QList<QWidget *>{c.chcDisplayDevMessages, c.chcRequirePassword, c.cmdColorMainWindow,
                                               c.cmdColorCatalogTree, c.uctQuickTips1})
            QVERIFY2(never->isHidden(), qPrintable(never->objectName()));
        QCOMPARE(c.cmbBackupMode->itemText(1), QStringLiteral("Periodic live backup"));
        // Row 4 is the one captioned "Keep forever". It carries a large finite number, so it can
        // be treated like the other periods.
        QCOMPARE(c.cmbKeepReadMsgTime->itemData(4).toInt(), 52560000);
        QCOMPARE(c.cmbSystemSounds->count(), 3);
        QVERIFY(c.chcRecalcGridData->toolTip().contains(QLatin1String("decreasing \"records per page\"")));
        // The help button has no caption, so the tooltip is the only text that tells what it does.
        QVERIFY(c.cmdHelp->text().isEmpty());
        QCOMPARE(c.cmdHelp->toolTip(), QStringLiteral("Open Online Help"));
        // The button row is centred below the page area.
        const int left = c.cmdSaveAndExit->x();
        const int right = dialog.width() - (c.cmdCancel->x() + c.cmdCancel->width());
        // One pixel of difference is allowed because an odd remainder cannot be halved: 101 spare
        // pixels give margins of 50 and 51.
        QVERIFY2(qAbs(left - right) <= 1, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        // QRect::bottom() is the last row inside the rectangle. A page area from 0 with height 400
        // has bottom 399, so a button at 400 already counts as below it.
        QVERIFY(c.cmdSaveAndExit->y() > c.fraPref->geometry().bottom());
        QVERIFY(c.cmdSaveAndExit->geometry().bottom() < dialog.height());
        QCOMPARE(c.chcStartWithWindows->x(), c.chcLoginRemPwd->x());
        dialog.reject();
    }

    // Stored values that fit no row: each picker shows its fallback.
    void storedValuesThatFitNoRowShowTheFallback_data()
    {
        // "personal" chooses between a row of the current user and a global row, "picker" is the
        // object name of the combo box, and row -1 means that nothing is selected.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("personal");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        // 300 is not offered, so the picker falls back to 100 in row 2; the fallback is a chosen
        // row and not simply the first or the nearest one.
        QTest::newRow("records per page") << "maxRecordsPerPage" << "300" << false << "cmbMaxRecsPerPage" << 2 << "100";
        QTest::newRow("guide items") << "maxGuideItemCount" << "7" << false << "cmbMaxGuideItemCount" << 4 << "200";
        QTest::newRow("read messages") << "msgReadKeepMin" << "5" << false << "cmbKeepReadMsgTime" << 4 << "Keep forever";
        QTest::newRow("unread messages") << "msgUnreadExpireMin" << "61" << false << "cmbUnreadMsgMaxExpireTime" << 4
                                         << "Keep forever";
        // An unknown order falls back to the second row, MDY, whereas an unknown weekday or backup
        // interval below falls back to row 0.
        QTest::newRow("date order") << "dateDisplayOrder" << "XYZ" << false << "cmbDateOrder" << 1 << "MDY";
        QTest::newRow("first weekday") << "firstDayOfWeek" << "9" << false << "cmbWeekdays" << 0 << "Monday";
        QTest::newRow("backup interval") << "dbAutoBackupInterval" << "7" << false << "cmbBackupInterval" << 0
                                         << "every 24 hours";
        // A separator without a row of its own is not replaced: the picker selects no row but
        // still shows the stored text.
        QTest::newRow("separator: a colon") << "copyFieldSeperator" << ":" << false << "cmbCopyFieldSep" << -1 << ":";
        // Characters that cannot be seen have a caption in braces, so the raw tab must be matched
        // to its row and not shown as it is.
        QTest::newRow("separator: a tab") << "copyHeaderSeperator" << "\t" << false << "cmbCopyHeaderSep" << 1
                                          << "{Tab}";
        QTest::newRow("separator: double lines") << "copyRecordSeperator" << "\r\n\r\n" << false << "cmbCopyRecordSep"
                                                 << 1 << "{Double Lines}";
        // The picker has rows 0 to 2. A stored 5 selects nothing, while the 2 in the next line is
        // the highest value that still finds its row.
        QTest::newRow("sounds 5") << "playSystemSounds" << "5" << true << "cmbSystemSounds" << -1 << "";
        QTest::newRow("sounds 2") << "playSystemSounds" << "2" << true << "cmbSystemSounds" << 2 << "Silent";
        // The value 0 belongs to no catalog, so the picker stays empty instead of taking the first
        // one.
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
        QVERIFY(f.openAs(true));
        if (personal)
            setUserRow(currentUser().ID, key, stored);
        else
            setGlobalRow(key, stored);
        frmSysOptionsGlobal dialog;
        // The data rows are made before any dialog exists, so they can name a picker but not point
        // to it. findChild() returns null for a name that is not found, hence the check before the
        // box is used.
        auto *box = dialog.findChild<QComboBox *>(picker);
        QVERIFY(box);
        QCOMPARE(box->currentIndex(), row);
        QCOMPARE(box->currentText(), text);
        dialog.reject();
    }

    // Three dialogs are built one after the other, because each shows the settings as they were
    // when it was constructed.
    void backupValuesShowAsStored()
    {
        QVERIFY(f.openAs(true));
        setGlobalRow(QStringLiteral("dbAutoBackupDeleteAfter"), QStringLiteral("20000"));
        {
            frmSysOptionsGlobal dialog;
            QCOMPARE(dialog.controls().cmbBackupCleanup->currentText(), QStringLiteral("Delete files older than.."));
            // The stored 20000 does not fit the field and appears as 9999, its upper limit.
            QCOMPARE(dialog.controls().txtBackupCleanupDays->text(), QStringLiteral("9999"));
            QCOMPARE(dialog.controls().cmbBackupFolderType->currentIndex(), 0);
            // The label's text may be shortened for display, so the full path is kept in the "Tag"
            // property. Tests read the folder from there.
            QCOMPARE(dialog.controls().lblBackupFolder->property("Tag").toString(),
                     currentConnection().sDefaultBackupFolder);
            // With the default folder there is nothing to browse for; the button is enabled only
            // for a custom folder, as the next dialog shows.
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
        const QString longFolder = f.rootPath() + QStringLiteral("/a folder with a rather long name for backups/"
                                                                  "of the database of this office/");
        SavePrefSetting(QStringLiteral("dbBackupFolder"), longFolder);
        frmSysOptionsGlobal clipped;
        QVERIFY(clipped.controls().lblBackupFolder->text().endsWith(QLatin1String("..")));
        QVERIFY(clipped.controls().lblBackupFolder->text().size() < longFolder.size());
        QCOMPARE(clipped.controls().lblBackupFolder->toolTip(), longFolder);
        QCOMPARE(clipped.controls().lblBackupFolder->property("Tag").toString(), longFolder);
        clipped.reject();
    }

    // Works by changing flags on the catalog objects themselves. Each dialog fills its pickers
    // when it is built, so a changed flag shows up in the next dialog only.
    void catalogPickersFollowDesktopAndRights()
    {
        QVERIFY(f.openAs(true));
        dbTable *tasks = PrefDialogFixture::catalog(QStringLiteral("Tasks"));
        dbTable *notes = PrefDialogFixture::catalog(QStringLiteral("Notes"));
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
            // Tasks is the one row left. The stored default is Notes, which now has no row, so the
            // picker selects nothing and does not move on to Tasks.
            QCOMPARE(c.cmbDefaultCatalog->count(), 1);
            QCOMPARE(c.cmbDefaultCatalog->currentIndex(), -1);
            QCOMPARE(c.cmbBarcodeTable->count(), 2);
            // The rows are sorted by name, so Notes comes first although Tasks is selected. Only
            // the column is stored; the catalog is found through the column it belongs to.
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
            // The owner flag is still false here: being readable for any user is enough to bring
            // Notes back, and with it the stored default.
            notes->authSelectAnyUser = true;
            frmSysOptionsGlobal dialog;
            QCOMPARE(dialog.controls().cmbDefaultCatalog->currentText(), QStringLiteral("Notes"));
            dialog.reject();
        }
        // A catalog not shown on the desktop is in neither picker; its barcode field shows nothing.
        tasks->optDisplayOnDesktop = false;
        frmSysOptionsGlobal dialog;
        // Only Notes remains. The stored barcode column belongs to Tasks, so neither the catalog
        // nor the field can be selected.
        QCOMPARE(dialog.controls().cmbBarcodeTable->count(), 1);
        QCOMPARE(dialog.controls().cmbBarcodeTable->currentIndex(), -1);
        QCOMPARE(dialog.controls().cmbBarcodeField->currentIndex(), -1);
        QCOMPARE(dialog.controls().cmbDefaultCatalog->count(), 1);
        dialog.reject();
        // The flag sits on the catalog object and not in the dialog, so closing the dialog does
        // not undo the change.
        tasks->optDisplayOnDesktop = true;
    }

    void fontPickers()
    {
        QVERIFY(f.openAs(false));
        const QStringList families = QFontDatabase::families();
        // Row 0 is read below, which needs at least one installed font family.
        QVERIFY(!families.isEmpty());
        // Neither the name nor the size 11 is among the rows, so both pickers fall back to row 0;
        // for the size that is 8.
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
        // indexOf() counts from 0 and the row values from 1, hence the +1. A family that is third
        // in the system's list has the value 3, wherever the sorting puts it.
        QCOMPARE(c.cmbDataFontName->itemData(0).toInt(), int(families.indexOf(first)) + 1);
        // Disabled without "Use custom font".
        QVERIFY(!c.cmbDataFontName->isEnabled());
        c.chcUseCustomFont->setChecked(true);
        QVERIFY(c.cmbDataFontName->isEnabled() && c.cmbDataFontSize->isEnabled());
        // Another font keeps the size chosen.
        c.cmbDataFontSize->setCurrentIndex(4);
        // Goes to the last family, as far from row 0 as the list allows. With a single family
        // installed this is row 0 again and the font does not change.
        c.cmbDataFontName->setCurrentIndex(c.cmbDataFontName->count() - 1);
        QCOMPARE(c.cmbDataFontSize->currentText(), QStringLiteral("12"));
        dialog.reject();
    }

    // ---- editing ------------------------------------------------------------------------------

    void rememberedLoginRules()
    {
        QVERIFY(f.openAs(false));
        SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));
        // Runs after the save and before the dialog is built, so that the environment values
        // include the new setting.
        InitializeEnvironment();
        frmSysOptionsGlobal dialog;
        dialog.show();
        const SysOptionsControls &c = dialog.controls();
        // The startup page must be the one shown, because isVisible() is false for anything on a
        // hidden page and the warning checks would say nothing.
        dialog.controls().tvPref->setCurrentItem(node(dialog, 23));
        QVERIFY(c.chcLoginRemUname->isChecked() && c.chcLoginRemPwd->isChecked() && c.chcStartWithWindows->isChecked());
        QVERIFY(!c.lblWarningTray->isVisible());
        c.chcLoginRemUname->setChecked(false);
        // Clearing the user name both clears and disables the two options that depend on it; a
        // disabled box left ticked would still count as chosen.
        QVERIFY(!c.chcLoginRemPwd->isChecked() && !c.chcLoginRemPwd->isEnabled());
        QVERIFY(!c.chcStartWithWindows->isChecked() && !c.chcStartWithWindows->isEnabled());
        QVERIFY(c.lblWarningTray->isVisible() && c.imgWarningTray->isVisible());
        QVERIFY(c.lblWarningTray->text().contains(QLatin1String("allowed to start with Windows")));
        // Checking it again (outside the loading) checks the start with the session.
        c.chcLoginRemUname->setChecked(true);
        QVERIFY(c.chcStartWithWindows->isChecked() && c.chcStartWithWindows->isEnabled());
        // The two dependent options come back differently: the password box can be used again but
        // stays clear, so remembering the password needs a new decision.
        QVERIFY(c.chcLoginRemPwd->isEnabled() && !c.chcLoginRemPwd->isChecked());
        QVERIFY(!c.lblWarningTray->isVisible());
        // The warning depends on the start flag too, not only on the remembered name.
        c.chcStartWithWindows->setChecked(false);
        QVERIFY(c.lblWarningTray->isVisible());
        dialog.reject();
    }

    // Ticking the user name also ticks the start with the session, but only as an edit. If the
    // rule ran while the stored name was being loaded, a stored 0 for the start would turn into a
    // tick.
    void loadingLeavesTheStartFlagAsStored()
    {
        QVERIFY(f.openAs(false));
        SavePrefSetting(QStringLiteral("StartWithWindows"), QStringLiteral("0"));
        InitializeEnvironment();
        frmSysOptionsGlobal dialog;
        QVERIFY(dialog.controls().chcLoginRemUname->isChecked());
        QVERIFY(!dialog.controls().chcStartWithWindows->isChecked());
        dialog.reject();
    }

    // Goes through the folder browser in one dialog; every step starts from the folder and type
    // that the step before left behind.
    void backupFolderChoice()
    {
        QVERIFY(f.openAs(true));
        const dbConnection &conn = currentConnection();
        const QString custom = f.rootPath() + QStringLiteral("/elsewhere/");
        QDir().mkpath(custom);
        // The custom folder was just created as well: the browser is expected to start in it, and
        // a missing folder is no starting place.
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
        // chopped(1) removes the last character, so the cache folder must be recognised as
        // reserved without its closing slash as well.
        prompts.answer(folderAnswer(conn.sLocalCacheFolder.chopped(1)));
        prompts.answer(ibrOk);
        prompts.answer(folderAnswer(conn.sDefaultBackupFolder));
        // This one click works through the whole queue: each refused folder leads to a warning and
        // then to the browser again, until the default folder is accepted.
        c.cmdSelectBackupFolder->click();
        QCOMPARE(prompts.pending(), 0);
        QCOMPARE(prompts.unexpected(), 0);
        // Four folder choices and three warnings between them make seven prompts, so they
        // alternate and the warnings have the odd positions.
        QCOMPARE(prompts.asked().size(), 7);
        QCOMPARE(prompts.asked().at(0).kind, PromptKind::FolderChoice);
        QCOMPARE(prompts.asked().at(0).defaultText, custom);
        QCOMPARE(prompts.asked().at(1).message,
                 QStringLiteral("This folder is used by Quorvel for other files.\nPlease select a different folder"));
        QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Warning"));
        // Accepting the default folder sets the path, moves the type to row 0 and thereby disables
        // the browse button, just as if the type had been chosen by hand.
        QCOMPARE(c.lblBackupFolder->property("Tag").toString(), conn.sDefaultBackupFolder);
        QCOMPARE(c.cmbBackupFolderType->currentIndex(), 0);
        QVERIFY(!c.cmdSelectBackupFolder->isEnabled());

        // Custom while the default folder is shown opens the browser at once; a cancel leaves
        // the folder as it was.
        prompts.clear();
        // clear() also empties the list of prompts asked, so the count below starts from zero and
        // not from the seven before.
        prompts.answer(ibrCancel);
        c.cmbBackupFolderType->setCurrentIndex(1);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(c.lblBackupFolder->property("Tag").toString(), conn.sDefaultBackupFolder);
        // A sub-folder of the data root is a folder like any other.
        prompts.clear();
        const QString sub = conn.sLocalDataRootFolder + QStringLiteral("db/old/");
        prompts.answer(folderAnswer(sub));
        // click() does nothing on a disabled button. This step therefore also shows that the
        // cancelled browser left the button enabled.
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
        // The answer had no closing slash; the dialog adds it, so folders are kept in one form.
        QCOMPARE(c.lblBackupFolder->property("Tag").toString(), QStringLiteral("//server/share/backup/"));
        prompts.clear();
        // Only the starting folder matters here, so a cancel is enough to end the prompt.
        prompts.answer(ibrCancel);
        c.cmdSelectBackupFolder->click();
        // The expected path is worked out with the same helper, because the desktop folder differs
        // from one machine to the next.
        QCOMPARE(prompts.asked().first().defaultText, PickExistingFolder(1, desktopFolder()));
        dialog.reject();
    }

    // The rows of the mode picker are not the stored numbers: stored 2 is row 1, periodic, and
    // stored 0 is row 2, off. Row 0 is the backup once a day.
    void disablingBackupsAsks()
    {
        QVERIFY(f.openAs(true));
        setGlobalRow(QStringLiteral("dbAutoBackupMode"), QStringLiteral("2"));
        setGlobalRow(QStringLiteral("dbAutoBackupInterval"), QStringLiteral("60"));
        frmSysOptionsGlobal dialog;
        const SysOptionsControls &c = dialog.controls();
        QCOMPARE(c.cmbBackupMode->currentIndex(), 1);
        // The interval is stored in minutes, so 60 shows as "every hour".
        QCOMPARE(c.cmbBackupInterval->currentText(), QStringLiteral("every hour"));
        QVERIFY(c.cmbBackupInterval->isEnabled());
        PromptResponder prompts;
        prompts.answer(ibrNo);
        c.cmbBackupMode->setCurrentIndex(2);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Disable Auto Backup"));
        // No is the default button, so pressing Enter without reading keeps the backups on.
        QCOMPARE(prompts.asked().first().defaultButton, int(ibrNo));
        QCOMPARE(prompts.asked().first().buttonSet, 2);
        // After a No the picker goes back to the row it came from, and the interval must survive
        // that round trip.
        QCOMPARE(c.cmbBackupMode->currentIndex(), 1);
        QCOMPARE(c.cmbBackupInterval->currentText(), QStringLiteral("every hour"));
        // Once a day: the interval goes back to its first row and is disabled.
        c.cmbBackupMode->setCurrentIndex(0);
        QCOMPARE(c.cmbBackupInterval->currentIndex(), 0);
        QVERIFY(!c.cmbBackupInterval->isEnabled());
        // The question comes again although the picker now stands on "once a day": what counts is
        // the stored mode, still 2 because nothing was saved.
        prompts.answer(ibrYes);
        c.cmbBackupMode->setCurrentIndex(2);
        QCOMPARE(c.cmbBackupMode->currentIndex(), 2);
        // This dialog is never shown, so isVisible() would be false for every control. isHidden()
        // tells whether the control itself was hidden.
        QVERIFY(c.fraBackupDetails->isHidden());
        QVERIFY(!c.lblWarningBackup->isHidden());
        dialog.reject();

        // Stored off already: no question.
        setGlobalRow(QStringLiteral("dbAutoBackupMode"), QStringLiteral("0"));
        frmSysOptionsGlobal second;
        prompts.clear();
        // The dialog opens on the "off" row, and selecting the current row again raises no signal.
        // The detour over row 0 makes the next selection a real change that could ask.
        second.controls().cmbBackupMode->setCurrentIndex(0);
        second.controls().cmbBackupMode->setCurrentIndex(2);
        QCOMPARE(prompts.asked().size(), 0);
        second.reject();
    }

    void recalculationWarnings()
    {
        QVERIFY(f.openAs(true));
        setGlobalRow(QStringLiteral("sysRecalcGridData"), QStringLiteral("0"));
        // Created before the dialog, so that a warning raised during the loading would be noticed
        // too.
        PromptResponder prompts;
        frmSysOptionsGlobal dialog;
        QCOMPARE(prompts.asked().size(), 0);    // the loading warns about nothing
        const SysOptionsControls &c = dialog.controls();
        c.chcRecalcAllTables->setChecked(false);
        QCOMPARE(prompts.asked().size(), 1);
        // Compares only the beginning of the message, including the blank before the line break.
        QVERIFY(prompts.asked().first().message.startsWith(
            QLatin1String("You have disabled automatic recalculation of computed fields. \nBeware that, if you have")));
        QCOMPARE(prompts.asked().first().msgType, 1);
        c.chcRecalcAllTables->setChecked(true);
        // The box was loaded clear, and clearing it again would raise no signal, so it is ticked
        // first. The following clear only returns to the stored state and must not warn.
        c.chcRecalcGridData->setChecked(true);
        c.chcRecalcGridData->setChecked(false);     // stored off: no warning
        QCOMPARE(prompts.asked().size(), 1);
        dialog.reject();
    }

    // The dialog changes the format in the shared date settings at once, before any save, so it
    // also has to take it back when it is closed without saving.
    void customDateFormatActsAtOnce()
    {
        QVERIFY(f.openAs(true));
        setGlobalRow(QStringLiteral("dateDisplayFormatLong"), QStringLiteral("d mmmm yyyy"));
        frmSysOptionsGlobal dialog;
        const SysOptionsControls &c = dialog.controls();
        // The rows are the current format, the system's format and the entry for a new one. The
        // formats appear as a sample date, 1 April 2002, and not as patterns.
        QCOMPARE(c.cmbDateFormat->count(), 3);
        QCOMPARE(c.cmbDateFormat->itemText(0), QStringLiteral("1 April 2002"));
        QCOMPARE(c.cmbDateFormat->itemText(1), QStringLiteral("Monday, April 1, 2002"));
        QCOMPARE(c.cmbDateFormat->itemText(2), QStringLiteral("Customize..."));
        PromptResponder prompts;
        // The prompt returns OK together with the new pattern.
        prompts.answer(ibrOkValue, QStringLiteral("yyyy/mm/dd"));
        c.cmbDateFormat->setCurrentIndex(2);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().kind, PromptKind::DateFormat);
        QCOMPARE(dateSettings().dateDisplayFormatLong, QStringLiteral("yyyy/mm/dd"));
        // The list is filled again with the new format in row 0. Moving the selection off
        // "Customize..." matters as well: otherwise choosing that entry a second time would be no
        // change and would open nothing.
        QCOMPARE(c.cmbDateFormat->currentIndex(), 0);
        // The pattern "yyyy/mm/dd" turns the sample date into 2002/04/01.
        QCOMPARE(c.cmbDateFormat->currentText(), QStringLiteral("2002/04/01"));
        // Cancelled: unchanged, row 0.
        prompts.answer(ibrCancel);
        c.cmbDateFormat->setCurrentIndex(2);
        QCOMPARE(dateSettings().dateDisplayFormatLong, QStringLiteral("yyyy/mm/dd"));
        QCOMPARE(c.cmbDateFormat->currentIndex(), 0);
        // Closing without saving puts the stored format back.
        dialog.reject();
        QCOMPARE(dateSettings().dateDisplayFormatLong, QStringLiteral("d mmmm yyyy"));
        // The stored row was not touched by the prompt, so closing only had to restore the
        // settings in memory.
        QCOMPARE(globalRow(QStringLiteral("dateDisplayFormatLong")), QStringLiteral("d mmmm yyyy"));
        // The system's format equal to the current one: two rows.
        setGlobalRow(QStringLiteral("dateDisplayFormatLong"), dateSettings().systemLongDatePattern);
        frmSysOptionsGlobal second;
        // Equal formats share one row, which leaves that row and "Customize...".
        QCOMPARE(second.controls().cmbDateFormat->count(), 2);
        second.reject();
    }

    // The reset is an action with immediate effect, unlike the check boxes around it, which wait
    // for a save.
    void tipHistoryResetSurvivesCancel()
    {
        QVERIFY(f.openAs(false));
        // A history with marks in it is what enables the reset button when the dialog opens.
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
        // The reset keeps the length, seven marks turned into seven zeros, and reaches both the
        // saved setting and the copy in memory.
        QCOMPARE(prefValue(QStringLiteral("OneTimeTipHistory")), QStringLiteral("0000000"));
        QCOMPARE(environmentValues().OneTimeTipHistory, QStringLiteral("0000000"));
        dialog.controls().chcContextSensitiveTips->setChecked(false);
        // Changing the tips option must not bring the button back after a reset, since there is
        // nothing left to reset.
        QVERIFY(!dialog.controls().cmdResetTipHistory->isEnabled());
        dialog.reject();
        QCOMPARE(prefValue(QStringLiteral("OneTimeTipHistory")), QStringLiteral("0000000"));
        QCOMPARE(prefValue(QStringLiteral("ShowOneTimeTips")), QStringLiteral("<none>"));
    }

    // The chosen colour is kept as a number in the button's "backColor" property, where these
    // checks read it.
    void coloursAreChosenThroughThePrompt()
    {
        QVERIFY(f.openAs(false));
        frmSysOptionsGlobal dialog;
        const SysOptionsControls &c = dialog.controls();
        QCOMPARE(c.cmdColorDataPanel->property("backColor").toInt(), 12310244);
        QCOMPARE(c.cmdColorDataInput->property("backColor").toInt(), dbUser::systemButtonFaceColour);
        PromptResponder prompts;
        // The answer is put together by hand because it has to carry a colour number along with
        // the result.
        PromptAnswer chosen;
        chosen.result = ibrOkValue;
        chosen.value = 0x00FF8040;
        prompts.answer(chosen);
        c.cmdColorDataInput->click();
        QCOMPARE(prompts.asked().first().kind, PromptKind::ColourChoice);
        // The prompt is given the button's present colour, so the choice starts from there.
        QCOMPARE(prompts.asked().first().context.toInt(), dbUser::systemButtonFaceColour);
        QCOMPARE(c.cmdColorDataInput->property("backColor").toInt(), 0x00FF8040);
        prompts.answer(ibrCancel);
        c.cmdColorDataPanel->click();
        // A cancelled prompt leaves the colour alone.
        QCOMPARE(c.cmdColorDataPanel->property("backColor").toInt(), 12310244);
        c.cmdResetColors->click();
        QCOMPARE(c.cmdColorDataInput->property("backColor").toInt(), dbUser::systemButtonFaceColour);
        // The reset also covers the catalog tree's colour, although its button is never shown.
        QCOMPARE(c.cmdColorCatalogTree->property("backColor").toInt(), dbUser::whiteColour);
        dialog.reject();
    }

    // The same help button leads to a different topic depending on the settings right.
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
        QVERIFY(f.openAs(settingsRight));
        // The help address is built on this base, so it has to be set before help is asked for.
        SavePrefSetting(QStringLiteral("webServiceBase"), QStringLiteral("https://help.example"));
        // Declared before the dialog, so it outlives it and no help request goes to a real
        // desktop.
        RecordingOpener opener;
        frmSysOptionsGlobal dialog;
        dialog.show();
        dialog.controls().cmdHelp->click();
        // F1 goes to a text field and not to the dialog, since help has to work from inside a
        // control.
        QTest::keyClick(dialog.controls().txtAlrSnoozeMin, Qt::Key_F1);
        QCOMPARE(opener.urls.size(), 2);
        // The topic follows "hkey=", as in "hkey=systemoptions". The rest of the address is left
        // open, but the key must produce exactly the same one as the button.
        QVERIFY2(opener.urls.first().contains(QStringLiteral("hkey=") + topic), qPrintable(opener.urls.first()));
        QCOMPARE(opener.urls.at(1), opener.urls.first());
        dialog.reject();
    }

};

// The test class is declared in a source file, so its generated meta-object code has to be
// included after it; without that the slots could not be found by name.
QV_TEST_MAIN(tst_users_prefdialog)
#include "tst_users_prefdialog.moc"
