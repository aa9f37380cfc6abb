/*
 * Opens the user, group and access-right windows by name, works their real widgets and checks what
 * they show, what the database holds afterwards and what they hand back. drive() sets a handler
 * for the coming window and then opens it; opening blocks until the window closes, so the checks
 * run inside the handler and results are read after drive() returns. Questions the windows ask are
 * answered from a queue in PromptResponder, which has to be filled before the click that asks. The
 * tests share one fixture, set up again by init() before each test, so one test may delete what a
 * later one expects.
 */
#include "AccessFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "access/DirectiveList.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "ui/DialogRegistry.h"
#include "schema/dbColumn.h"
#include "ui/GuiPrompt.h"
#include "ui/ManagementDialogParts.h"
#include "ui/OptionListSource.h"
#include "ui/frmAccessRightList.h"
#include "ui/frmAccessRightSettings.h"
#include "ui/frmDBUserGrpProperties.h"
#include "ui/frmDBUserList.h"
#include "ui/frmDBUserProperties.h"
#include "ui/frmInputBox.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Looks a widget up by its object name, so renaming a widget in a form breaks the tests at run
// time, not when compiling. Callers use the pointer at once without testing it; the warning tells
// which name was not found.
template <class T>
T *child(QWidget *window, const char *name)
{
    // findChild searches the whole tree below the window, so widgets on a tab page that is not in
    // front are found too.
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Gives the texts of one column from top to bottom as the list shows them, so a comparison with a
// QStringList checks the sort order as well as the content.
QStringList columnTexts(const QTreeWidget *list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// Opens a form by name as the menu commands do and runs `action` on it once it is shown; the
// window is closed afterwards if the action left it open.
DialogRegistry::Outcome drive(const QString &formName, const DialogRegistry::Values &handed,
                              const std::function<void(QWidget *)> &action)
{
    // The handler has to be set before the window opens, because open() returns only after the
    // window has closed.
    QvTest::whenModalShown([formName](QWidget *w) { return w->objectName() == formName; },
                           [action](QWidget *w) {
                               // A failing QCOMPARE or QVERIFY inside the action returns from the
                               // action alone. The window is still closed below, and the test goes
                               // on after drive() with the failure recorded.
                               action(w);
                               // An action that clicked the exit button has closed the window
                               // already. One that returned early, or left the window open on
                               // purpose as userListDeletes does, would otherwise keep open()
                               // waiting.
                               if (w->isVisible())
                                   static_cast<QDialog *>(w)->reject();
                           });
    return DialogRegistry::open(formName, nullptr, handed);
}

// Opens a form by name for a user without the management right: it must close by itself. A
// window still open after two seconds is closed and reported.
bool closesItself(const QString &formName, const DialogRegistry::Values &handed)
{
    // Declared before the timer whose handler writes to it, so it outlives the timer.
    bool stayedOpen = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&stayedOpen, formName] {
        // Compares the name, so that another modal window in front is not closed in place of the
        // awaited one.
        if (QWidget *w = QApplication::activeModalWidget(); w && w->objectName() == formName) {
            stayedOpen = true;
            static_cast<QDialog *>(w)->reject();
        }
    });
    // Started before open() because it has to fire from within the window's own event loop. A
    // window that closes sooner ends the function, and the timer goes with it unfired.
    guard.start(2000);
    const DialogRegistry::Outcome outcome = DialogRegistry::open(formName, nullptr, handed);
    // Both parts are needed: a form that could not be opened at all must not pass for one that
    // closed by itself.
    return outcome.opened && !stayedOpen;
}

// Fails the test when the window has captions that are cut, naming the window and the entries
// found. The check returns from this helper alone, so the caller carries on with its next step.
void checkCaptions(QWidget *window)
{
    const QStringList cut = QvTest::cutCaptions(window);
    QVERIFY2(cut.isEmpty(), qPrintable(window->objectName() + QStringLiteral(": ") + cut.join(QLatin1Char(' '))));
}

} // namespace

// Unless a test logs on at another level, it runs as the administrator whom the fixture logs on.
// Level 2 may change accounts, groups and directives, level 1 may view them, and level 0 gets no
// window.
class tst_access_windows : public QObject
{
    Q_OBJECT

    AccessFixture m_fx;

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row; when it fails,
    // the test function is not run. Without the new setup, userListDeletes would leave no Editors
    // group for the tests after it.
    void init()
    {
        QVERIFY(m_fx.use(QStringLiteral("sqlite")));
    }

    // Runs once after the last test, because the current user and the connection are global and
    // outlive the test object.
    void cleanupTestCase()
    {
        ResetCurrentUser();
        currentConnection().DisconnectDB();
    }

    void everyWindowIsRegistered()
    {
        // The form's name is passed as the failure message, so a missing registration can be told
        // from the output.
        for (const char *form : {"frmDBUserList", "frmDBUserProperties", "frmDBUserGrpProperties", "frmAccessRightList",
                                 "frmAccessRightSettings"})
            QVERIFY2(DialogRegistry::isRegistered(QLatin1String(form)), form);
    }

    void windowsCloseWithoutTheRight_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("user list") << "frmDBUserList";
        QTest::newRow("account") << "frmDBUserProperties";
        QTest::newRow("group") << "frmDBUserGrpProperties";
        QTest::newRow("directive list") << "frmAccessRightList";
    }

    // At management level 0 the windows close as soon as they are shown; nothing is asked.
    void windowsCloseWithoutTheRight()
    {
        QFETCH(QString, form);
        m_fx.logOnAtLevel(0);
        PromptResponder prompt;
        // Task 6 opens an existing item, while task 4, used further down, creates one.
        DialogRegistry::Values handed{{QStringLiteral("currentTask"), 6}};
        // Both targets are handed over whichever form is tested. A property window then has its
        // target, and a missing one cannot be the reason for its closing.
        handed.insert(QStringLiteral("targetUser"), GetUserByID(m_fx.eddie(), false));
        handed.insert(QStringLiteral("targetUserGroup"), GetUserGroupByID(m_fx.editors(), false));
        QVERIFY(closesItself(form, handed));
        QCOMPARE(prompt.asked().size(), 0);
    }

    void userListAtLevels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("groupsTab");
        QTest::newRow("level 2 accounts") << 2 << false;
        QTest::newRow("level 2 groups") << 2 << true;
        QTest::newRow("level 1 accounts") << 1 << false;
    }

    // Level 2 is tested with either tab in front, level 1 with the accounts tab. The lists are
    // checked the same way in all three rows; what differs by level is the buttons.
    void userListAtLevels()
    {
        QFETCH(int, level);
        QFETCH(bool, groupsTab);
        m_fx.logOnAtLevel(level);
        // Gives Eddie a known time of last logon before the window reads it: 20240301081530 has to
        // show as a text ending in 08:15:30. The date part is not compared, so its format is left
        // open.
        QVERIFY(CatalogFixture::exec(
            QStringLiteral("UPDATE KS_sysUsers SET lastLogonTime='20240301081530' WHERE ID=%1").arg(m_fx.eddie())));
        PromptResponder prompt;
        // The checks below sit in a handler that does not run if the window never appears. Without
        // this flag such a test would pass with nothing checked.
        bool ran = false;
        drive(QStringLiteral("frmDBUserList"), {{QStringLiteral("initUserGroupsTab"), groupsTab}}, [&](QWidget *w) {
            ran = true;
            QCOMPARE(w->windowTitle(), QStringLiteral("User Configuration"));
            QCOMPARE(child<QTabWidget>(w, "ssTabStrip")->currentIndex(), groupsTab ? 1 : 0);
            auto *users = child<QTreeWidget>(w, "lvUsers");
            auto *groups = child<QTreeWidget>(w, "lvUserGroups");
            // The accounts are sorted by real name. In stored order Eddie Editor would come last,
            // as the choices at the end of groupDialog show.
            QCOMPARE(columnTexts(users, 0),
                     (QStringList{"Administrator", "Eddie Editor", "Monty Monitor", "Nora Nobody"}));
            // Monty, in row 2, has no logon time and shows a dash; Eddie, in row 1, shows the time
            // set above.
            QCOMPARE(columnTexts(users, 3).at(2), QStringLiteral("-"));
            QVERIFY(columnTexts(users, 3).at(1).endsWith(QLatin1String(" 08:15:30")));
            QCOMPARE(columnTexts(groups, 0), (QStringList{"Editors", "Monitors", "System Administrators"}));
            QCOMPARE(columnTexts(groups, 1), (QStringList{"Active", "Active", "Active"}));
            auto *deleteGroup = child<QPushButton>(w, "cmdDeleteUG");
            if (level == 2) {
                QCOMPARE(child<QPushButton>(w, "cmdUserProperties")->text(), QStringLiteral("Modify..."));
                // isHidden() asks for the widget's own hidden state. A button on the tab that is
                // not in front is not visible, yet it does not count as hidden here, so the check
                // holds for both values of groupsTab.
                QVERIFY(!deleteGroup->isHidden());
                // Row 2 is System Administrators, the built-in group, which may not be deleted;
                // row 0, Editors, may.
                SelectRow(groups, 2);
                QVERIFY(!deleteGroup->isEnabled());
                SelectRow(groups, 0);
                QVERIFY(deleteGroup->isEnabled());
                // The first click on "Real Name" sorts descending, the next ascending again.
                users->header()->sectionClicked(0);
                QCOMPARE(columnTexts(users, 0).first(), QStringLiteral("Nora Nobody"));
                // sectionClicked is a signal of the header. Calling it emits it, so the list
                // reacts as to a click without a mouse position being needed.
                users->header()->sectionClicked(0);
                QCOMPARE(columnTexts(users, 0).first(), QStringLiteral("Administrator"));
                // The first click on "Group Name" keeps the order.
                groups->header()->sectionClicked(0);
                QCOMPARE(columnTexts(groups, 0).first(), QStringLiteral("Editors"));
            } else {
                // At level 1 the same button stays usable but leads to viewing, so its caption
                // changes. The buttons for creating, deleting and access rights are hidden, not
                // just disabled.
                QCOMPARE(child<QPushButton>(w, "cmdUserProperties")->text(), QStringLiteral("View Details"));
                QVERIFY(child<QPushButton>(w, "cmdUserProperties")->isEnabled());
                for (const char *hidden : {"cmdCreateNewUser", "cmdUserAccessRights", "cmdDeleteUser",
                                           "cmdCreateNewUG", "cmdUGAccessRights", "cmdDeleteUG"})
                    QVERIFY2(child<QPushButton>(w, hidden)->isHidden(), hidden);
            }
            checkCaptions(w);
            // One picture per data row: level 1 gives the view-only name, level 2 the name of the
            // tab in front.
            snapAccess(w, level == 1 ? QStringLiteral("user-list-view-only")
                                     : groupsTab ? QStringLiteral("user-list-groups")
                                                 : QStringLiteral("user-list-accounts"));
            child<QPushButton>(w, "cmdExit")->click();
        });
        QVERIFY(ran);
        QCOMPARE(prompt.asked().size(), 0);
    }

    // Deleting from the list: the own account refused, a group with members confirmed twice.
    void userListDeletes()
    {
        // The answers are taken in the order they are queued. The first click uses one and the
        // second click uses two, so swapping the two deletions below would mix them up.
        PromptResponder prompt;
        prompt.answer(ibrOk);                 // "Delete Account"
        prompt.answer(ibrOk);                 // confirm the group
        prompt.answer(ibrOk);                 // it has members
        drive(QStringLiteral("frmDBUserList"), {}, [&](QWidget *w) {
            auto *users = child<QTreeWidget>(w, "lvUsers");
            SelectRow(users, 0);   // Administrator, the logged-on account
            child<QPushButton>(w, "cmdDeleteUser")->click();
            // Four rows remain: the click brought a message, not a deletion.
            QCOMPARE(users->topLevelItemCount(), 4);
            auto *groups = child<QTreeWidget>(w, "lvUserGroups");
            SelectRow(groups, 0);  // Editors, with Eddie as member
            child<QPushButton>(w, "cmdDeleteUG")->click();
            QCOMPARE(columnTexts(groups, 0), (QStringList{"Monitors", "System Administrators"}));
            // After the deletion the list has a selection again, now on its first row, so the
            // buttons that act on the selected group keep a target.
            QCOMPARE(groups->selectedItems().size(), 1);
            QCOMPARE(groups->selectedItems().first()->text(0), QStringLiteral("Monitors"));
        });
        // The titles in their order show which click asked what: one message for the refused
        // account, then two questions for the group.
        QStringList titles;
        for (const PromptRequest &r : prompt.asked())
            titles << r.title;
        QCOMPARE(titles, (QStringList{"Delete Account", "Delete User Group", "Delete User Group"}));
        // The row has to be gone from the table too, not just from the list on the screen.
        QCOMPARE(CatalogFixture::scalar(QStringLiteral("SELECT COUNT(*) FROM KS_sysUserGroups WHERE ID=%1")
                                            .arg(m_fx.editors()))
                     .toInt(),
                 0);
    }

    // From the list through "Access Rights..." to the directive list filtered to the account.
    void userListOpensFilteredDirectives()
    {
        // A directive line names the authority (@ for a user, otherwise a group), the level, the
        // object, whose records are meant, and the rights. The eight digits stand for select,
        // create, update, delete, activate, protect, import and export, so 10000000 grants select
        // alone and 11100000 adds create and update.
        m_fx.addDirective(QStringLiteral("@eddie cat C any 10000000"));
        m_fx.addDirective(QStringLiteral("Editors cat C any 11100000"));
        QStringList seen;
        QString filter;
        drive(QStringLiteral("frmDBUserList"), {}, [&](QWidget *w) {
            SelectRow(child<QTreeWidget>(w, "lvUsers"), 1);   // Eddie Editor
            // Set from within the first window's handler and before the click, since the click
            // does not return until the directive list has closed again.
            QvTest::whenModalShown([](QWidget *d) { return d->objectName() == QLatin1String("frmAccessRightList"); },
                                   [&](QWidget *d) {
                                       filter = child<QComboBox>(d, "cmbFilterByUser")->currentText();
                                       seen = columnTexts(child<QTreeWidget>(d, "lvAccessRights"), 1);
                                       child<QPushButton>(d, "cmdExit")->click();
                                   });
            child<QPushButton>(w, "cmdUserAccessRights")->click();
        });
        QCOMPARE(filter, QStringLiteral("Eddie Editor"));
        // The Editors directive is missing although Eddie is a member of that group. The filter
        // goes by the authority a directive names, not by whom it takes effect for.
        QCOMPARE(seen, QStringList{"Eddie Editor"});
    }

    void accountDialogModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("create") << "create";
        QTest::newRow("modify") << "modify";
        QTest::newRow("view only") << "view";
    }

    // Modify and view hand over the same values; the level of the logged-on user alone turns the
    // window into a view-only one.
    void accountDialogModes()
    {
        QFETCH(QString, mode);
        if (mode == QLatin1String("view"))
            m_fx.logOnAtLevel(1);
        PromptResponder prompt;
        DialogRegistry::Values handed{{QStringLiteral("currentTask"), mode == QLatin1String("create") ? 4 : 6}};
        if (mode != QLatin1String("create"))
            handed.insert(QStringLiteral("targetUser"), GetUserByID(m_fx.eddie(), false));
        bool ran = false;
        const DialogRegistry::Outcome outcome = drive(QStringLiteral("frmDBUserProperties"), handed, [&](QWidget *w) {
            ran = true;
            auto *header = child<QLabel>(w, "lblFormHeader");
            auto *save = child<QPushButton>(w, "cmdSaveChanges");
            auto *tabs = child<QTabWidget>(w, "ssTabStrip");
            if (mode == QLatin1String("create")) {
                QCOMPARE(w->windowTitle(), QStringLiteral("Create New User"));
                QCOMPARE(header->text(), QStringLiteral("Create New System User"));
                QCOMPARE(save->text(), QStringLiteral("Create User"));
                // Memberships can be added once the account exists; the button is enabled after
                // the save below.
                QVERIFY(!child<QPushButton>(w, "cmdAddUGitem")->isEnabled());
                QVERIFY(child<QCheckBox>(w, "chcIsActive")->isChecked());
                child<QLineEdit>(w, "txtUserName")->setText(QStringLiteral("walter"));
                child<QLineEdit>(w, "txtRealName")->setText(QStringLiteral("Walter Window"));
                // The blanks around the password are deliberate: the confirmation has to match
                // them, and the logon at the end of the test needs them too.
                child<QLineEdit>(w, "txtPassword")->setText(QStringLiteral(" w1ndow "));
                checkCaptions(w);
                snapAccess(w, QStringLiteral("account-create"));
                // The first answer is the password typed again, the second closes the advice that
                // follows a successful creation.
                prompt.answer(ibrOkValue, QStringLiteral(" w1ndow "));
                prompt.answer(ibrOk);
                save->click();
                // Created: the advice, the groups tab, the membership buttons, change mode.
                QCOMPARE(prompt.asked().last().title, QStringLiteral("Warning"));
                QCOMPARE(tabs->currentIndex(), 1);
                QVERIFY(child<QPushButton>(w, "cmdAddUGitem")->isEnabled());
                // The new account has just been written, so there is nothing to save. In modify
                // mode the button is enabled from the start.
                QVERIFY(!save->isEnabled());
                QCOMPARE(w->windowTitle(), QStringLiteral("User Properties"));
                QCOMPARE(header->text(), QStringLiteral("Edit System User \"Walter Window\""));
                // A membership is written and listed at once.
                PromptAnswer group;
                // For this question the answer's value is the ID of the chosen group, not its name
                // or its place in a list.
                group.result = ibrOkValue;
                group.value = m_fx.monitors();
                prompt.answer(group);
                child<QPushButton>(w, "cmdAddUGitem")->click();
                QCOMPARE(columnTexts(child<QTreeWidget>(w, "lvUserGroups"), 0), QStringList{"Monitors"});
                checkCaptions(w);
                snapAccess(w, QStringLiteral("account-created-groups"));
            } else if (mode == QLatin1String("modify")) {
                QCOMPARE(header->text(), QStringLiteral("Edit System User \"Eddie Editor\""));
                QCOMPARE(child<QLineEdit>(w, "txtUserName")->text(), QStringLiteral("eddie"));
                QCOMPARE(child<QLabel>(w, "lblUGHeader")->text(),
                         QStringLiteral("Current memberships of \"Eddie Editor\""));
                QCOMPARE(columnTexts(child<QTreeWidget>(w, "lvUserGroups"), 0), QStringList{"Editors"});
                QVERIFY(save->isEnabled());
                child<QCheckBox>(w, "chcShowPassword")->click();
                // Showing the password changes the echo mode of the field; its text is not
                // touched.
                QCOMPARE(child<QLineEdit>(w, "txtPassword")->echoMode(), QLineEdit::Normal);
                checkCaptions(w);
                snapAccess(w, QStringLiteral("account-modify"));
                tabs->setCurrentIndex(1);
                snapAccess(w, QStringLiteral("account-modify-groups"));
            } else {
                QCOMPARE(header->text(), QStringLiteral("View User Information of \"Eddie Editor\""));
                QVERIFY(!child<QLineEdit>(w, "txtUserName")->isEnabled());
                QVERIFY(save->isHidden());
                QVERIFY(child<QPushButton>(w, "cmdAddUGitem")->isHidden());
                checkCaptions(w);
                snapAccess(w, QStringLiteral("account-view-only"));
            }
            child<QPushButton>(w, "cmdExit")->click();
        });
        QVERIFY(ran);
        // Create mode does ask questions, so the number of prompts asked cannot be required to be
        // zero here as in the other window tests.
        QCOMPARE(prompt.unexpected(), 0);
        if (mode == QLatin1String("create")) {
            const int walter = DialogRegistry::value<int>(outcome.results, QStringLiteral("targetUserID"), 0);
            QVERIFY(walter > 0);
            // The logon succeeds with the blanks included, so the password was not trimmed on its
            // way through the dialog and the confirmation.
            QCOMPARE(currentDatabase().TryLogin(QStringLiteral("walter"), QStringLiteral(" w1ndow ")), 1);
            // After the logon Walter is the current user, so his memberships can be read here.
            // With one group the text is that group's ID alone.
            QCOMPARE(currentUser().userGroupMemberships, QString::number(m_fx.monitors()));
        }
    }

    // An empty group name stands for creating a group. The "ordinary" and "view only" rows use the
    // same group and differ in the level alone.
    void groupDialog_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("level");
        QTest::newRow("ordinary") << "Editors" << 2;
        QTest::newRow("built-in") << "System Administrators" << 2;
        QTest::newRow("view only") << "Editors" << 1;
        QTest::newRow("create") << "" << 2;
    }

    void groupDialog()
    {
        QFETCH(QString, group);
        QFETCH(int, level);
        m_fx.logOnAtLevel(level);
        PromptResponder prompt;
        DialogRegistry::Values handed{{QStringLiteral("currentTask"), group.isEmpty() ? 4 : 6}};
        if (!group.isEmpty())
            handed.insert(QStringLiteral("targetUserGroup"),
                          GetUserGroupByID(group == QLatin1String("Editors") ? m_fx.editors() : m_fx.adminGroup(), false));
        bool ran = false;
        drive(QStringLiteral("frmDBUserGrpProperties"), handed, [&](QWidget *w) {
            ran = true;
            // The cast holds because drive() passes on a window with the name asked for. The type
            // is needed for unitedBox() and rightsBox(), which reach the boxes without their
            // object names.
            auto *dialog = static_cast<frmDBUserGrpProperties *>(w);
            auto *header = child<QLabel>(w, "lblFormHeader");
            auto *save = child<QPushButton>(w, "cmdSave");
            QCheckBox *united = dialog->unitedBox();
            // Writes the record boxes as a row of ones and zeros, read anew at each call. The
            // rights boxes that precede firstRecordBox, such as those for the views, are left out.
            const auto recordStates = [dialog] {
                QString s;
                for (int i = UserGroupEditor::firstRecordBox; i < UserGroupEditor::boxCount; ++i)
                    s += dialog->rightsBox(i)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
                return s;
            };
            if (group == QLatin1String("Editors") && level == 2) {
                QCOMPARE(header->text(), QStringLiteral("Edit User Group \"Editors\""));
                // Editors grant read, create and update by default: three boxes of eight, hence
                // the mixed state of the united box.
                QCOMPARE(recordStates(), QStringLiteral("11100000"));
                QCOMPARE(united->checkState(), Qt::PartiallyChecked);
                // Nothing has been changed yet. The button is enabled by a change and disabled
                // again by the save further down.
                QVERIFY(!save->isEnabled());
                // The united box sets all eight; unchecking one makes it mixed; clearing clears all.
                united->click();
                QCOMPARE(recordStates(), QStringLiteral("11111111"));
                QCOMPARE(united->checkState(), Qt::Checked);
                dialog->rightsBox(UserGroupEditor::boxDelete)->click();
                QCOMPARE(united->checkState(), Qt::PartiallyChecked);
                // From the mixed state a click sets all eight and a second click is needed to
                // clear them, so the test passes through 11111111 again before it reaches
                // 00000000.
                united->click();
                QCOMPARE(recordStates(), QStringLiteral("11111111"));
                united->click();
                QCOMPARE(recordStates(), QStringLiteral("00000000"));
                QCOMPARE(united->checkState(), Qt::Unchecked);
                // Managing public views implies private views.
                QCheckBox *privateViews = dialog->rightsBox(UserGroupEditor::boxPrivateViews);
                dialog->rightsBox(UserGroupEditor::boxPublicViews)->click();
                QVERIFY(privateViews->isChecked());
                QVERIFY(!privateViews->isEnabled());
                dialog->rightsBox(UserGroupEditor::boxPublicViews)->click();
                // Taking public views back does not undo the implied right: the private box stays
                // checked and merely becomes changeable again.
                QVERIFY(privateViews->isChecked());
                QVERIFY(privateViews->isEnabled());
                // The record boxes were all cleared above, so this click leaves read as the single
                // record right.
                dialog->rightsBox(UserGroupEditor::boxRead)->click();
                QVERIFY(save->isEnabled());
                checkCaptions(w);
                snapAccess(w, QStringLiteral("group-settings"));
                save->click();
                QVERIFY(!save->isEnabled());
                // The stored text has two ones, in keeping with the two boxes left checked:
                // private views and read. Create and update, which Editors had before, are gone.
                QCOMPARE(CatalogFixture::scalar(QStringLiteral("SELECT authSettings FROM KS_sysUserGroups WHERE ID=%1")
                                                    .arg(m_fx.editors()))
                             .toString(),
                         QStringLiteral("000010000010000000000000000000"));
                child<QTabWidget>(w, "ssTabStrip")->setCurrentIndex(1);
                QCOMPARE(columnTexts(child<QTreeWidget>(w, "lvUsers"), 0), QStringList{"Eddie Editor"});
                snapAccess(w, QStringLiteral("group-members"));
            } else if (group == QLatin1String("System Administrators")) {
                QCOMPARE(header->text(), QStringLiteral("Built-in User Group \"System Administrators\""));
                QVERIFY(child<QLineEdit>(w, "txtUserGroupName")->isReadOnly());
                QVERIFY(!child<QCheckBox>(w, "chcIsActive")->isEnabled());
                // The box is checked and locked at the same time, so the built-in group cannot
                // lose the right to manage users through this window.
                QCheckBox *auth = dialog->rightsBox(UserGroupEditor::boxAuthControl);
                QVERIFY(!auth->isEnabled());
                QVERIFY(auth->isChecked());
                // In a Qt caption a double ampersand shows as a single one, while one alone would
                // mark a shortcut key. text() returns the caption as written.
                QCOMPARE(auth->text(), QStringLiteral("Modify users && permissions"));
                checkCaptions(w);
                snapAccess(w, QStringLiteral("group-built-in"));
                // The logged-on administrator may not leave it.
                prompt.answer(ibrOk);
                child<QTabWidget>(w, "ssTabStrip")->setCurrentIndex(1);
                SelectRow(child<QTreeWidget>(w, "lvUsers"), 0);
                child<QPushButton>(w, "cmdRemoveUserItem")->click();
                QCOMPARE(prompt.asked().size(), 1);
                QCOMPARE(prompt.asked().first().title, QStringLiteral("Modify Group Memberships"));
                // The administrator is still listed, so the prompt was a refusal and the click
                // removed nobody.
                QCOMPARE(columnTexts(child<QTreeWidget>(w, "lvUsers"), 0), QStringList{"Administrator"});
            } else if (level == 1) {
                QCOMPARE(header->text(), QStringLiteral("View User Group \"Editors\""));
                // findChildren goes through both tabs, so a box added to the window later is
                // covered without being named here.
                for (QCheckBox *box : w->findChildren<QCheckBox *>())
                    QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
                for (const char *hidden : {"cmdSave", "cmdAddUserItem", "cmdRemoveUserItem", "cmdHelp"})
                    QVERIFY2(child<QPushButton>(w, hidden)->isHidden(), hidden);
                checkCaptions(w);
                snapAccess(w, QStringLiteral("group-view-only"));
            } else {
                QCOMPARE(w->windowTitle(), QStringLiteral("Create User Group"));
                QCOMPARE(header->text(), QStringLiteral("Create New User Group"));
                QCOMPARE(save->text(), QStringLiteral("Create User Group"));
                QVERIFY(!child<QPushButton>(w, "cmdAddUserItem")->isEnabled());
                child<QLineEdit>(w, "txtUserGroupName")->setText(QStringLiteral("Readers"));
                dialog->rightsBox(UserGroupEditor::boxRead)->click();
                checkCaptions(w);
                snapAccess(w, QStringLiteral("group-create"));
                save->click();
                // After the save the same window goes on as the editor of the new group, which is
                // why a member can be added without reopening it.
                QCOMPARE(header->text(), QStringLiteral("Edit User Group \"Readers\""));
                QVERIFY(child<QPushButton>(w, "cmdAddUserItem")->isEnabled());
                // A member added through the choice of every account.
                PromptAnswer chosen;
                // For a list of choices the answer is an index into the offered entries. These
                // come in stored order; in the name order of the account list, index 1 would be
                // Eddie Editor.
                chosen.result = ibrOkValue;
                chosen.choice = 1;   // Monty Monitor, second in stored order
                prompt.answer(chosen);
                child<QPushButton>(w, "cmdAddUserItem")->click();
                QCOMPARE(columnTexts(child<QTreeWidget>(w, "lvUsers"), 0), QStringList{"Monty Monitor"});
                QCOMPARE(prompt.asked().last().title, QStringLiteral("Select User"));
                QCOMPARE(prompt.asked().last().choices,
                         (QStringList{"Administrator", "Monty Monitor", "Nora Nobody", "Eddie Editor"}));
            }
            child<QPushButton>(w, "cmdExit")->click();
        });
        QVERIFY(ran);
        QCOMPARE(prompt.unexpected(), 0);
    }

    void directiveEditor_data()
    {
        QTest::addColumn<QString>("level");
        QTest::newRow("catalog") << "catalog";
        QTest::newRow("field") << "field";
    }

    // Saves one directive in each data row, first through the window and then read back from the
    // directive list, so that what the radio buttons say is compared with what was stored.
    void directiveEditor()
    {
        QFETCH(QString, level);
        PromptResponder prompt;
        bool ran = false;
        const DialogRegistry::Outcome outcome =
            drive(QStringLiteral("frmAccessRightSettings"), {{QStringLiteral("currentTask"), 4}}, [&](QWidget *w) {
                ran = true;
                QCOMPARE(w->windowTitle(), QStringLiteral("Create Access Right"));
                QCOMPARE(child<QComboBox>(w, "cmbAuthority")->currentText(), QStringLiteral("User Group"));
                QCOMPARE(child<QComboBox>(w, "cmbSelectUserGroup")->currentText(), QStringLiteral("Editors"));
                QCOMPARE(child<QComboBox>(w, "cmbObjectType")->currentText(), QStringLiteral("Catalog"));
                QCOMPARE(child<QComboBox>(w, "cmbSelectTable")->currentText(), QStringLiteral("Customers"));
                QVERIFY(child<QCheckBox>(w, "chcIsActive")->isChecked());
                QVERIFY(child<QCheckBox>(w, "chcApplyToRecordOwner")->isEnabled());
                // In these names the digit at the end is the value: 0 denies, 1 grants. A new
                // directive starts with everything denied, so saving it untouched would take
                // rights away.
                for (const char *deny : {"optPermRead0", "optPermCreate0", "optPermExport0"})
                    QVERIFY2(child<QRadioButton>(w, deny)->isChecked(), deny);
                // isVisibleTo(w) also takes the containers between the widget and the window into
                // account, so a picker inside a hidden frame counts as not visible.
                QVERIFY(!child<QComboBox>(w, "cmbSelectUser")->isVisibleTo(w));
                if (level == QLatin1String("catalog")) {
                    // Turns the eight denials into grants. Create is then set back to deny, which
                    // gives the one Deny expected in the list below.
                    child<QPushButton>(w, "cmdToogleSelectAll")->click();
                    QVERIFY(child<QRadioButton>(w, "optPermDelete1")->isChecked());
                    child<QRadioButton>(w, "optPermCreate0")->click();
                    child<QComboBox>(w, "cmbSelectTable")->setCurrentIndex(1);   // Memos: no owner field
                    // Without an owner field the catalog's records belong to nobody, so a
                    // directive for record owners would have no meaning.
                    QVERIFY(!child<QCheckBox>(w, "chcApplyToRecordOwner")->isEnabled());
                    child<QComboBox>(w, "cmbSelectTable")->setCurrentIndex(2);   // Orders
                    checkCaptions(w);
                    snapAccess(w, QStringLiteral("directive-editor-catalog"));
                } else {
                    // Choosing a user as the authority swaps the group picker for the user picker,
                    // and the label changes with it.
                    child<QComboBox>(w, "cmbAuthority")->setCurrentIndex(1);
                    QCOMPARE(child<QLabel>(w, "lblAuthObject")->text(), QStringLiteral("User:"));
                    QCOMPARE(child<QComboBox>(w, "cmbSelectUser")->currentText(), QStringLiteral("Administrator"));
                    child<QComboBox>(w, "cmbSelectUser")->setCurrentIndex(1);   // Eddie Editor
                    child<QComboBox>(w, "cmbObjectType")->setCurrentIndex(1);
                    // At field level the eight permissions and their toggle button give way to the
                    // field picker and a single choice of access.
                    QVERIFY(child<QComboBox>(w, "cmbSelectColumn")->isVisibleTo(w));
                    QVERIFY(!child<QPushButton>(w, "cmdToogleSelectAll")->isVisibleTo(w));
                    QVERIFY(child<QWidget>(w, "framColumnAccess")->isVisibleTo(w));
                    QVERIFY(!child<QWidget>(w, "GroupBox1")->isVisibleTo(w));
                    auto *fields = child<QComboBox>(w, "cmbSelectColumn");
                    QCOMPARE(fields->itemText(0), QStringLiteral("Name"));
                    fields->setCurrentIndex(fields->findText(QStringLiteral("Orders")));   // a relationship
                    QVERIFY(!child<QCheckBox>(w, "chcApplyToRecordOwner")->isEnabled());
                    // A plain field makes the owner box available again. This has to come before
                    // the click on it, because click() does nothing on a disabled box.
                    fields->setCurrentIndex(fields->findText(QStringLiteral("Notes")));
                    child<QCheckBox>(w, "chcApplyToRecordOwner")->click();
                    child<QRadioButton>(w, "optColumnAccess1")->click();
                    checkCaptions(w);
                    snapAccess(w, QStringLiteral("directive-editor-field"));
                    // F1 shows the balloon.
                    QTest::keyClick(child<QComboBox>(w, "cmbSelectUser"), Qt::Key_F1);
                    QVERIFY(child<ucQuickTip>(w, "uctQuickTips0")->isVisible());
                    snapAccess(w, QStringLiteral("directive-editor-quick-tip"));
                }
                child<QPushButton>(w, "cmdSaveAndExit")->click();
            });
        QVERIFY(ran);
        QCOMPARE(prompt.asked().size(), 0);
        // The default of -1 tells a missing result from a real one: 0 was handed back by the
        // window and means there is no other definition to open.
        QCOMPARE(DialogRegistry::value<int>(outcome.results, QStringLiteral("openARdefinitionID"), -1), 0);
        QList<DirectiveListRow> rows;
        QCOMPARE(DirectiveList::Fill({}, &rows), 1);
        QCOMPARE(rows.size(), 1);
        // mid(1) leaves out the row number. Of the eight rights the third is denied: the list
        // shows select, update, create, whereas the digits of a directive line run select, create,
        // update. In the field row, read access shows as Grant for select and Deny for update.
        if (level == QLatin1String("catalog"))
            QCOMPARE(rows.first().cells.mid(1),
                     (QStringList{"Editors", "Any", "'Orders'", "Any", "Grant", "Grant", "Deny", "Grant", "Grant", "Grant",
                                  "Grant", "Grant"}));
        else
            QCOMPARE(rows.first().cells.mid(1, 6),
                     (QStringList{"Eddie Editor", "Rec.Owner", "'Customers'", "'Notes'", "Grant", "Deny"}));
    }

    // The list with Grant, Deny, n/a and an inactive row; filters; the duplicate reopened.
    void directiveList()
    {
        // The ID is kept because this directive is the one found again as the duplicate and
        // deleted at the end.
        const int group = m_fx.addDirective(QStringLiteral("Editors cat C any 11100011"));
        m_fx.addDirective(QStringLiteral("Editors cat C own 10100000"));
        m_fx.addDirective(QStringLiteral("@eddie fld C.KC_Name any 1"));
        m_fx.addDirective(QStringLiteral("Monitors cat O any 10000000 off"));
        PromptResponder prompt;
        bool ran = false;
        drive(QStringLiteral("frmAccessRightList"), {}, [&](QWidget *w) {
            ran = true;
            auto *list = child<QTreeWidget>(w, "lvAccessRights");
            QCOMPARE(columnTexts(list, 0), (QStringList{"1", "2", "3", "4"}));
            // The order is not that of insertion. The user's directive, added third, comes first,
            // and the Editors directive for record owners, added second, precedes the one for any
            // record, just as they take precedence.
            QCOMPARE(columnTexts(list, 1), (QStringList{"Eddie Editor", "Editors", "Editors", "Monitors"}));
            QCOMPARE(columnTexts(list, 2), (QStringList{"Any", "Rec.Owner", "Any", "Any"}));
            QCOMPARE(list->selectedItems().size(), 1);
            QCOMPARE(list->selectedItems().first()->text(0), QStringLiteral("1"));
            // Row 2 holds 11100011. Column 5 is select, granted and green; column 8 is delete, the
            // fourth digit, denied and red. Row 3 is inactive and grey even though its select is
            // granted.
            QCOMPARE(list->topLevelItem(2)->foreground(5).color(), QColor(0, 128, 0));
            QCOMPARE(list->topLevelItem(2)->foreground(8).color(), QColor(255, 0, 0));
            QCOMPARE(list->topLevelItem(3)->foreground(5).color(), QColor(208, 208, 208));
            checkCaptions(w);
            snapAccess(w, QStringLiteral("directive-list"));
            // F1 shows the balloon.
            QTest::keyClick(list, Qt::Key_F1);
            QVERIFY(child<ucQuickTip>(w, "uctQuickTips0")->isVisible());
            snapAccess(w, QStringLiteral("directive-list-quick-tip"));
            child<ucQuickTip>(w, "uctQuickTips0")->HideTipWindow();
            // The group filter and the user filter exclude each other.
            auto *byGroup = child<QComboBox>(w, "cmbFilterByUG");
            auto *byUser = child<QComboBox>(w, "cmbFilterByUser");
            byUser->setCurrentIndex(byUser->findText(QStringLiteral("Eddie Editor")));
            QCOMPARE(list->topLevelItemCount(), 1);
            byGroup->setCurrentIndex(byGroup->findText(QStringLiteral("Editors")));
            // Choosing a group puts the user filter back to its first entry. If both stayed set,
            // no directive could match, since each names either a group or a user.
            QCOMPARE(byUser->currentIndex(), 0);
            QCOMPARE(list->topLevelItemCount(), 2);
            auto *level = child<QComboBox>(w, "cmbObjectType");
            QCOMPARE(level->itemText(0), QStringLiteral("Any"));
            QCOMPARE(level->itemText(2), QStringLiteral("Field"));
            // Clears the filter, so that the four directives are listed again for the selection
            // and the row counts checked below.
            byGroup->setCurrentIndex(0);
            // Creating the "Any" twin again: the editor offers the existing definition, which
            // the list then opens for change.
            prompt.answer(ibrCustom1);
            QString reopenedCaption;
            QvTest::whenModalShown(
                [](QWidget *d) { return d->objectName() == QLatin1String("frmAccessRightSettings"); },
                [&](QWidget *d) {
                    // The rest stays as the editor proposes it: catalog Customers, any record.
                    // That matches the first directive in authority and object, while the rights
                    // differ, so the rights do not count when looking for a duplicate.
                    child<QComboBox>(d, "cmbSelectUserGroup")->setCurrentIndex(0);   // Editors
                    child<QPushButton>(d, "cmdSaveAndExit")->click();
                    // Both editor windows bear the same name. The handler for the second is set
                    // after the first has been told to save, and the list opens the second once
                    // the first has closed.
                    QvTest::whenModalShown(
                        [](QWidget *e) { return e->objectName() == QLatin1String("frmAccessRightSettings"); },
                        [&](QWidget *e) {
                            reopenedCaption = e->windowTitle();
                            child<QPushButton>(e, "cmdCancel")->click();
                        });
                });
            child<QPushButton>(w, "cmdCreateNewAR")->click();
            QCOMPARE(reopenedCaption, QStringLiteral("Modify Access Right"));
            // The row keys are "ID" followed by the directive's ID, so this shows that the
            // existing directive was selected and not a new one.
            QCOMPARE(SelectedRowKey(list), QStringLiteral("ID%1").arg(group));
            // Delete, confirmed.
            prompt.answer(ibrOk);
            child<QPushButton>(w, "cmdDeleteAR")->click();
            // Three rows remain, and the selection returns to the first row although the deleted
            // one was the third.
            QCOMPARE(list->topLevelItemCount(), 3);
            QCOMPARE(list->selectedItems().first()->text(0), QStringLiteral("1"));
        });
        QVERIFY(ran);
        QCOMPARE(prompt.unexpected(), 0);
        // The same count in the database: four were added, the duplicate was not written and one
        // was deleted.
        QCOMPARE(AccessFixture::directiveCount(), 3);
    }

    void directiveListViewOnly()
    {
        // Added before the change of level, since writing a directive is checked against the level
        // of the user who is logged on.
        m_fx.addDirective(QStringLiteral("Editors cat C any 11100011"));
        m_fx.logOnAtLevel(1);
        bool ran = false;
        drive(QStringLiteral("frmAccessRightList"), {}, [&](QWidget *w) {
            ran = true;
            for (const char *hidden : {"cmdCreateNewAR", "cmdDeleteAR", "cmdModifyAR", "cmdModifyAuthority"})
                QVERIFY2(child<QPushButton>(w, hidden)->isHidden(), hidden);
            auto *list = child<QTreeWidget>(w, "lvAccessRights");
            // No handler is set for an editor window. One opened modally by the double click would
            // keep this emit from returning.
            emit list->itemDoubleClicked(list->topLevelItem(0), 0);
            checkCaptions(w);
            snapAccess(w, QStringLiteral("directive-list-view-only"));
        });
        QVERIFY(ran);
    }

    // The password confirmation through the real generic dialog hands the text back as typed.
    void confirmationKeepsBlanks()
    {
        // Puts the real dialogs behind promptInterface(), so the question below opens the input
        // box instead of being answered from a queue.
        GuiPrompt::install();
        QString typedBack;
        QvTest::whenModalShown([](QWidget *w) { return w->objectName() == QLatin1String("frmInputBox"); },
                               [](QWidget *w) {
                                   child<QLineEdit>(w, "txtInput")->setText(QStringLiteral("  spaced  "));
                                   snapAccess(w, QStringLiteral("password-confirmation"));
                                   checkCaptions(w);
                                   w->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
                               });
        PromptRequest request;
        request.kind = PromptKind::PasswordInput;
        request.title = QStringLiteral("Retype Password");
        request.message = QStringLiteral("Verify login password:");
        request.context = 50;
        request.inputBoxWidth = 1800;
        request.keepBlanks = true;
        const PromptAnswer answer = promptInterface().ask(request);
        // Takes the real prompt out again before the responder below is set up.
        setPromptInterface(nullptr);
        QCOMPARE(answer.result, int(ibrOkValue));
        QCOMPARE(answer.text, QStringLiteral("  spaced  "));

        // Through a prompt that answers for the dialog, too; without the option it is trimmed.
        PromptResponder prompt;
        // One answer for each pass of the loop, with the same text, so the difference in the
        // results comes from the option alone.
        prompt.answer(ibrOkValue, QStringLiteral(" a b "));
        prompt.answer(ibrOkValue, QStringLiteral(" a b "));
        for (bool keep : {true, false}) {
            frmInputBox box;
            box.setKeepBlanks(keep);
            box.initializeForTextInput(QStringLiteral("T"), QStringLiteral("L"), QString(), 50, 1800, 1.4, true);
            QVariant value;
            QCOMPARE(box.Fire(value), int(ibrOkValue));
            // Without the option the outer blanks are cut off and the inner one stays: " a b "
            // becomes "a b".
            QCOMPARE(value.toString(), keep ? QStringLiteral(" a b ") : QStringLiteral("a b"));
        }
        // The option also has to reach the request, because the prompt that answers has no other
        // way to know of it. The first request belongs to the pass that keeps blanks, the last to
        // the one that trims.
        QVERIFY(prompt.asked().first().keepBlanks);
        QVERIFY(!prompt.asked().last().keepBlanks);
    }

    // The option-list rows of a Small Text field: every row of its table by value, with its ID.
    void optionListSource()
    {
        // The user groups serve as the sample table because the fixture knows their names and IDs.
        const dbTable *groups = systemTableByCode(8);
        QVERIFY(groups);
        const dbColumn *name = groups->dbColsByName.value(QStringLiteral("groupName"));
        QVERIFY(name);
        QStringList texts;
        QList<int> ids;
        // The choices are asked for by the ID of the column. Each returned row carries the
        // column's value as its text and the ID of its record as its key.
        for (const InputChoice &row : OptionListChoices(name->ID)) {
            texts << row.text;
            ids << row.key.toInt();
        }
        QCOMPARE(texts, (QStringList{"Editors", "Monitors", "System Administrators"}));
        // The IDs are compared in the order of the texts, so a key attached to the wrong group
        // would be noticed.
        QCOMPARE(ids, (QList<int>{m_fx.editors(), m_fx.monitors(), m_fx.adminGroup()}));
        // An ID of 0 names no column and gives an empty list.
        QVERIFY(OptionListChoices(0).isEmpty());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after the
// definition.
QV_TEST_MAIN(tst_access_windows)
#include "tst_access_windows.moc"
