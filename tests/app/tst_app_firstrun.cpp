// A new user's first hour, through the real windows: the first start without a database, the
// new database, the login window, the main window at its first size and maximised, the catalog
// tree, each menu of the bar, About, the status bar, minimising and closing the program. Each
// case runs Main in a process of its own on a fresh home; the screenshots of every window and
// state are under build/screenshots/walk/.

#include "CatalogBuilder.h"
#include "StartupFixture.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/Main.h"
#include "app/ShutdownApplication.h"
#include "app/frmAbout.h"
#include "app/frmLogin.h"
#include "common/AppRunning.h"
#include "data/connection/dbConnection.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucTaskPanel.h"
#include "mainwindow/ucToolBar.h"
#include "records/editors/FieldEditor.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/ucDataWindow.h"
#include "templates/DatabaseFromFile.h"
#include "ui/WindowsColour.h"
#include "records/windows/dataWindowInterface.h"
#include "ui/GuiPrompt.h"
#include "ui/DesktopNotices.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpontaneKeyEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace StartupTest;

namespace {

const QString area = QStringLiteral("walk");

void shot(QWidget *widget, const QString &name)
{
    QvTest::snap(widget, area, name);
}

QPushButton *button(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QLatin1String(name));
}

QPushButton *defaultButton(QWidget *window)
{
    for (QPushButton *candidate : window->findChildren<QPushButton *>()) {
        if (candidate->isDefault())
            return candidate;
    }
    return nullptr;
}

// True when every visible child widget lies inside the window and no two visible labels or
// buttons overlap; what is wrong goes to `fault`.
bool laidOutCleanly(QWidget *window, QString *fault)
{
    QList<QWidget *> texts;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        const auto *picture = qobject_cast<QLabel *>(child);
        if (picture && !picture->pixmap().isNull())
            continue;
        if (!window->rect().contains(child->geometry())) {
            *fault = child->objectName() + QStringLiteral(" lies outside the window");
            return false;
        }
        if (qobject_cast<QLabel *>(child) || qobject_cast<QAbstractButton *>(child)) {
            texts << child;
        }
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            // The embossed title is one text laid over itself.
            const auto *a = qobject_cast<QLabel *>(texts[i]);
            const auto *b = qobject_cast<QLabel *>(texts[j]);
            if (a && b && a->text() == b->text())
                continue;
            if (texts[i]->geometry().intersects(texts[j]->geometry())) {
                *fault = texts[i]->objectName() + QStringLiteral(" overlaps ") + texts[j]->objectName();
                return false;
            }
        }
    }
    return true;
}

// True when the widget is wide and tall enough for its own text.
bool showsWholeText(QWidget *widget)
{
    const QSize hint = widget->sizeHint();
    return widget->width() >= hint.width() && widget->height() >= hint.height() - 2;
}

QTreeWidgetItem *childCaptioned(QTreeWidgetItem *parent, const QString &caption)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == caption)
            return parent->child(i);
    }
    return nullptr;
}

// Ends the program when a test function leaves early, before the windows go with the process.
struct ProgramEnd {
    ~ProgramEnd()
    {
        if (bAppRunning())
            ShutdownApplication();
    }
};

// Starts the program on a new database of the template and logs the administrator on with Enter
// in the login window; the main window or nullptr.
frmMain *startLoggedOn()
{
    GuiPrompt::install();
    if (prepareDatabase(QStringLiteral("sqlite")).isNull())
        return nullptr;
    drive({{loginWindow(), [](QWidget *login) {
                QTest::keyClick(login->findChild<QLineEdit *>(QStringLiteral("txtPass")), Qt::Key_Return);
            }}});
    Main();
    frmMain *main = loadedMainWindow();
    if (main) {
        QApplication::setActiveWindow(main);
        QTest::qWait(100);
    }
    return main;
}

// Runs the loop until the program has ended or the time is up; the loop's exit status (99 on
// time-out).
int waitForTheEnd(frmMain *main, std::function<void()> closing)
{
    QEventLoop loop;
    QTimer::singleShot(0, main, closing);
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(99); });
    return loop.exec();
}

// A close as the window system sends it when the user clicks the window's close button.
void closeByUser(QWidget *window)
{
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    // Straight to notify: sendEvent would clear the spontaneous mark.
    QApplication::instance()->notify(window, &event);
}

} // namespace

class tst_app_firstrun : public QObject
{
    Q_OBJECT

private slots:
    void firstStartToTheMainWindow();
    void loginKeys_data();
    void loginKeys();
    void mainWindowSizesAndTree();
    void menusAndAbout();
    void everyMenuItemOnce();
    void minimisingAndClosing_data();
    void minimisingAndClosing();
    void closingWithAnUnsavedRecord();
};

// The first start without a database: the missing file, the recovery question, the new database,
// the login window empty, filled and refused, and the main window.
void tst_app_firstrun::firstStartToTheMainWindow()
{
    QV_IN_OWN_PROCESS();
    ProgramEnd end;
    GuiPrompt::install();
    QString missingText;
    QString createdText;
    QStringList recoveryButtons;
    QString loginFocus;
    QString loginDefault;
    QString refusalText;
    QString refusalDefault;
    QRect loginFrame;
    QRect refusalFrame;
    QString fault;
    bool loginClean = false;
    bool createdLinesWhole = true;
    QStringList tabOrder;
    bool labelsWhole = false;
    int galleryShown = 0;
    bool galleryModal = false;
    drive({
        {titled(QStringLiteral("Missing Database File")),
         [&](QWidget *box) {
             missingText = box->findChild<QLabel *>(QStringLiteral("lblMessage"))
                               ? box->findChild<QLabel *>(QStringLiteral("lblMessage"))->text()
                               : QString();
             shot(box, QStringLiteral("01-missing-database-file"));
             QTest::keyClick(box, Qt::Key_Return);
         }},
        {titled(QStringLiteral("Connection Failure")),
         [&](QWidget *box) {
             for (const char *name : {"cmdCustom1", "cmdCustom2", "cmdCustom3", "cmdCustom4"}) {
                 if (QPushButton *choice = button(box, name); choice && choice->isVisible())
                     recoveryButtons << choice->text();
             }
             shot(box, QStringLiteral("02-recovery-question"));
             press(box, "cmdCustom3");
         }},
        {titled(QStringLiteral("Info")),
         [&](QWidget *box) {
             if (auto *label = box->findChild<QLabel *>(QStringLiteral("lblMessage"))) {
                 createdText = label->text();
                 // Each line of the text on one line of the box.
                 const QFontMetrics metrics(label->font());
                 for (const QString &line : createdText.split(QLatin1Char('\n')))
                     createdLinesWhole = createdLinesWhole && metrics.horizontalAdvance(line) <= label->contentsRect().width();
             }
             shot(box, QStringLiteral("03-new-database-created"));
             QTest::keyClick(box, Qt::Key_Return);
         }},
        {loginWindow(),
         [&](QWidget *login) {
             QTest::qWait(50);
             if (QWidget *focus = QApplication::focusWidget())
                 loginFocus = focus->objectName();
             if (QPushButton *chosen = defaultButton(login))
                 loginDefault = chosen->objectName();
             loginClean = laidOutCleanly(login, &fault);
             labelsWhole = showsWholeText(login->findChild<QLabel *>(QStringLiteral("Label1")))
                           && showsWholeText(login->findChild<QLabel *>(QStringLiteral("Label2")))
                           && showsWholeText(login->findChild<QLabel *>(QStringLiteral("lblFormHeader")));
             shot(login, QStringLiteral("04-login-empty"));
             // Tab walks name, password, OK, Cancel.
             auto *names = login->findChild<QComboBox *>(QStringLiteral("cmbUname"));
             names->setFocus();
             for (int i = 0; i < 3; ++i) {
                 QWidget *focus = QApplication::focusWidget();
                 QTest::keyClick(focus, Qt::Key_Tab);
                 if (QApplication::focusWidget())
                     tabOrder << QApplication::focusWidget()->objectName();
             }
             auto *pass = login->findChild<QLineEdit *>(QStringLiteral("txtPass"));
             pass->setFocus();
             loginFrame = login->frameGeometry();
             QTest::keyClicks(pass, QStringLiteral("wrong"));
             shot(login, QStringLiteral("05-login-filled"));
             QTest::keyClick(pass, Qt::Key_Return);
         }},
        {titled(QStringLiteral("Login failed")),
         [&](QWidget *box) {
             if (auto *label = box->findChild<QLabel *>(QStringLiteral("lblMessage")))
                 refusalText = label->text();
             if (QPushButton *chosen = defaultButton(box))
                 refusalDefault = chosen->objectName();
             refusalFrame = box->frameGeometry();
             shot(box, QStringLiteral("06-login-wrong-password"));
             QTest::keyClick(box, Qt::Key_Escape);
         }},
        {loginWindow(),
         [&](QWidget *login) {
             shot(login, QStringLiteral("07-login-after-refusal"));
             auto *pass = login->findChild<QLineEdit *>(QStringLiteral("txtPass"));
             QTest::keyClick(pass, Qt::Key_Delete);
             QTest::keyClick(pass, Qt::Key_Return);
         }},
        // The first login into the new database ends with the template gallery; Escape leaves it.
        {[](QWidget *window) { return window->objectName() == QLatin1String("frmDBDesigner"); },
         [&](QWidget *gallery) {
             ++galleryShown;
             galleryModal = gallery->isModal() && gallery->parentWidget() == loadedMainWindow();
             shot(gallery, QStringLiteral("07b-template-gallery"));
             QTest::keyClick(gallery, Qt::Key_Escape);
         }},
    });
    Main();
    QCOMPARE(galleryShown, 1);
    QVERIFY(galleryModal);
    QVERIFY(!bOpenTemplateGallery());

    QCOMPARE(missingText, QStringLiteral("Could not connect to database, file not found!"));
    QCOMPARE(recoveryButtons, (QStringList{QStringLiteral("Connection Settings"), QStringLiteral("Restore From Backup"),
                                           QStringLiteral("Create New Database"), QStringLiteral("Cancel && Exit")}));
    QVERIFY2(createdText.startsWith(QStringLiteral("New database created successfully")), qPrintable(createdText));
    QVERIFY(createdLinesWhole);
    // The name is filled in; the password is where the user types first, and Enter logs on.
    QCOMPARE(loginFocus, QStringLiteral("txtPass"));
    QCOMPARE(loginDefault, QStringLiteral("cmdOk"));
    QCOMPARE(tabOrder, (QStringList{QStringLiteral("txtPass"), QStringLiteral("cmdOk"), QStringLiteral("cmdExit")}));
    QVERIFY2(loginClean, qPrintable(fault));
    QVERIFY(labelsWhole);
    QCOMPARE(refusalText, QStringLiteral("Invalid username or password!"));
    QCOMPARE(refusalDefault, QStringLiteral("cmdOK"));
    // The refusal leaves the name and password it is about in sight.
    QVERIFY2(refusalFrame.isValid() && !refusalFrame.intersects(loginFrame),
             qPrintable(QStringLiteral("%1,%2 over %3,%4").arg(refusalFrame.x()).arg(refusalFrame.y())
                            .arg(loginFrame.x()).arg(loginFrame.y())));

    QVERIFY(bLoginSucceeded());
    frmMain *main = loadedMainWindow();
    QVERIFY(main && main->isVisible() && main->isActivated());
    QCOMPARE(main->windowTitle(), QStringLiteral("Quorvel"));
    QCOMPARE(currentUser().loginName, QStringLiteral("admin"));
    QTest::qWait(100);
    shot(main, QStringLiteral("08-main-window"));
    // After the first login the About window shows for a few seconds, over the main window.
    frmAbout *splash = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<frmAbout *>(window))
            splash = qobject_cast<frmAbout *>(window);
    }
    QVERIFY(splash);
    QVERIFY(splash->timerUnload()->isActive());
    QCOMPARE(splash->timerUnload()->interval(), 4000);
    QVERIFY2(main->frameGeometry().contains(splash->geometry().center(), true),
             qPrintable(QStringLiteral("%1,%2").arg(splash->x()).arg(splash->y())));
    shot(splash, QStringLiteral("09-about-at-start"));
    ShutdownApplication();
}

void tst_app_firstrun::loginKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("loggedOn");
    QTest::newRow("Enter logs on") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape cancels and ends the program") << int(Qt::Key_Escape) << false;
}

// Enter in the login window does what OK does, Escape what Cancel does: the program ends.
void tst_app_firstrun::loginKeys()
{
    QFETCH(int, key);
    QFETCH(bool, loggedOn);
    QV_IN_OWN_PROCESS();
    ProgramEnd end;
    GuiPrompt::install();
    QVERIFY(!prepareDatabase(QStringLiteral("sqlite")).isNull());
    drive({{loginWindow(), [key](QWidget *login) {
                QTest::qWait(50);
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : login, Qt::Key(key));
            }}});
    Main();
    QCOMPARE(bLoginSucceeded(), loggedOn);
    QCOMPARE(bAppRunning(), loggedOn);
}

// The main window at its first size and maximised, the catalog tree expanded and a catalog
// selected, the status bar.
void tst_app_firstrun::mainWindowSizesAndTree()
{
    QV_IN_OWN_PROCESS();
    ProgramEnd end;
    frmMain *main = startLoggedOn();
    QVERIFY(main);
    shot(main, QStringLiteral("10-main-first-size"));
    // The first size is the classic 15300 x 9750 twips, placed with its top left on the screen.
    QCOMPARE(main->size(), QSize(1020, 650));
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(main->geometry().topLeft()));
    QWidget *central = main->centralWidget();
    for (QWidget *part : std::initializer_list<QWidget *>{main->uctToolBar(), main->fraTreePanel(), main->tbDataBrowser(),
                                                          main->cmdHelp()})
        QVERIFY2(central->rect().contains(part->geometry()), qPrintable(part->objectName()));
    for (QWidget *command : main->uctToolBar()->findChildren<QAbstractButton *>()) {
        if (command->isVisible())
            QVERIFY2(!QRect(command->mapTo(central, QPoint(0, 0)), command->size()).intersects(main->cmdHelp()->geometry()),
                     qPrintable(command->objectName()));
    }
    QVERIFY(!main->fraTreePanel()->geometry().intersects(main->tbDataBrowser()->geometry()));

    QVERIFY(main->stsBar()->isVisible());

    // The tree: every catalog expanded, then one selected opens its list.
    QTreeWidget *tree = main->tviewData();
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QVERIFY(root);
    QCOMPARE(root->text(0), QStringLiteral("Catalogs"));
    // The "*" key on the root unfolds everything below it; the views keep their pictures.
    QTreeWidgetItem *messages = nullptr;
    for (int i = 0; i < root->childCount() && !messages; ++i) {
        if (root->child(i)->childCount() > 0)
            messages = root->child(i)->child(0);
    }
    QVERIFY(messages);
    const QImage viewPicture = messages->icon(0).pixmap(16).toImage();
    tree->setCurrentItem(root);
    QTest::keyClick(tree, Qt::Key_Asterisk);
    QTest::qWait(50);
    for (int i = 0; i < root->childCount(); ++i)
        QVERIFY(root->child(i)->isExpanded());
    QCOMPARE(messages->icon(0).pixmap(16).toImage(), viewPicture);
    shot(main, QStringLiteral("12-tree-expanded"));
    QTreeWidgetItem *files = childCaptioned(root, QStringLiteral("System Files"));
    QVERIFY(files);
    const QRect row = tree->visualItemRect(files);
    QVERIFY(row.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    QTest::qWait(100);
    QCOMPARE(tree->currentItem(), files);
    ucTabControl *tabs = main->tbDataBrowser();
    QCOMPARE(tabs->shownCaption(tabs->TabControl()->currentIndex()), QStringLiteral("System Files"));
    QVERIFY(qobject_cast<ucDataTable *>(tabs->GetTabDataObject(0)));
    shot(main, QStringLiteral("13-tree-catalog-selected"));
    // The status bar says what the shown list holds.
    QVERIFY(!main->statusPanelText().isEmpty());
    shot(main->stsBar(), QStringLiteral("11-status-bar"));

    // The list took the desktop page's place. Its close button closes the catalog, and as the
    // last tab it brings the desktop page with its card back (the database holds no catalog of
    // the user's own).
    QCOMPARE(tabs->tabCount(), 1);
    QWidget *closer = tabs->closeButton(tabs->TabControl()->currentIndex());
    QVERIFY(closer && closer->isVisible());
    QTest::mouseClick(closer, Qt::LeftButton, {}, closer->rect().center());
    QTest::qWait(100);
    QCOMPARE(tabs->tabCount(), 1);
    QCOMPARE(tabs->shownCaption(tabs->TabControl()->currentIndex()), QStringLiteral("Startup"));
    QVERIFY(main->uctTaskPanel()->cmdIntroCreateCatalog()->isVisible());
    shot(main, QStringLiteral("13b-tab-closed"));

    // Maximised: the parts follow the window.
    main->showMaximized();
    QTest::qWait(200);
    QVERIFY(main->isMaximized());
    QVERIFY(tabs->geometry().right() > central->width() - 60);
    QVERIFY(main->fraTreePanel()->height() > central->height() / 2);
    shot(main, QStringLiteral("14-main-maximised"));
    main->showNormal();
    QTest::qWait(100);

    // The desktop page with its task panel.
    main->openDesktopPage();
    QTest::qWait(100);
    QVERIFY(main->fraDesktopPage()->isVisible());
    QVERIFY(main->uctTaskPanel()->isVisible());
    // The page in the user's data-panel colour.
    QTest::qWait(50);
    const QImage page = main->fraDesktopPage()->grab().toImage();
    const QColor panel = ColourFromNumber(currentUser().prefBackColorDataPanel);
    QVERIFY2(QvTest::nearColour(page.pixelColor(10, 10), panel),
             qPrintable(page.pixelColor(10, 10).name() + QLatin1Char(' ') + panel.name()));
    QVERIFY(panel != QColor(Qt::black));
    shot(main, QStringLiteral("15-desktop-page"));
    ShutdownApplication();
}

// Each menu of the bar opened, what its items offer an administrator with a list shown, the
// items that open a window today, and About.
void tst_app_firstrun::menusAndAbout()
{
    QV_IN_OWN_PROCESS();
    ProgramEnd end;
    frmMain *main = startLoggedOn();
    QVERIFY(main);
    QMenuBar *bar = main->menuBar();
    QStringList captions;
    for (QAction *action : bar->actions()) {
        if (action->isVisible())
            captions << action->text();
    }
    QCOMPARE(captions, (QStringList{QStringLiteral("Data"), QStringLiteral("Users"), QStringLiteral("Database"),
                                    QStringLiteral("Help")}));

    const QList<std::pair<QMenu *, QString>> menus = {{main->mnuRecords(), QStringLiteral("20-menu-data")},
                                                      {main->mnuSecurity(), QStringLiteral("21-menu-users")},
                                                      {main->mnuDatabase(), QStringLiteral("22-menu-database")},
                                                      {main->mnuHelp(), QStringLiteral("23-menu-help")}};
    for (const auto &[menu, name] : menus) {
        const QRect title = bar->actionGeometry(menu->menuAction());
        QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
        QTRY_VERIFY(menu->isVisible());
        QTest::qWait(50);
        shot(menu, name);
        // Opened below its title, whole on the screen.
        QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(menu->geometry()));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
    }

    // A list is shown and nothing is open for editing: Save and the protection items wait.
    const auto enabled = [main](const char *name) {
        QAction *item = main->menuItem(QLatin1String(name));
        return item && item->isEnabled();
    };
    QVERIFY(enabled("mnuRecReload"));
    QVERIFY(enabled("mnuRecExitApplication"));
    QVERIFY(enabled("mnuHelpAbout"));
    QVERIFY(!enabled("mnuRecSave"));

    // About: its caption, OK the default, Escape closes it.
    frmAbout about(main);
    about.show();
    QTest::qWait(50);
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QCOMPARE(defaultButton(&about), button(&about, "cmdExit"));
    QString fault;
    QVERIFY2(laidOutCleanly(&about, &fault), qPrintable(fault));
    for (const char *name : {"lblVersion", "lblSubHeader", "lblHomePageLink", "lblSmallPrint1", "lblSmallPrint2",
                             "chcShowOnStartup"}) {
        auto *part = about.findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(part && (!part->isVisible() || showsWholeText(part)), name);
    }
    shot(&about, QStringLiteral("24-about"));
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
    ShutdownApplication();
}

// Every enabled item of the four menus chosen once, as a curious new user does: a window an item
// opens is recorded and closed, an item that does nothing yet leaves the program as it was.
void tst_app_firstrun::everyMenuItemOnce()
{
    QV_IN_OWN_PROCESS();
    ProgramEnd end;
    frmMain *main = startLoggedOn();
    QVERIFY(main);
    // Exit ends the program, Online Help opens the browser and a new database starts the logon
    // again: each has its own cases.
    const QStringList skipped = {QStringLiteral("mnuRecExitApplication"), QStringLiteral("mnuHelpOnlineHelp"),
                                 QStringLiteral("mnuDBCreateNewDatabase")};
    QStringList opened;
    for (QMenu *menu : {main->mnuRecords(), main->mnuSecurity(), main->mnuDatabase(), main->mnuHelp()}) {
        for (QAction *item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible() || !item->isEnabled() || skipped.contains(item->objectName()))
                continue;
            QList<QWidget *> before = QApplication::topLevelWidgets();
            const QString name = item->objectName();
            // A modal window waits in the trigger: it is taken and closed from the loop.
            QTimer poll;
            poll.setInterval(20);
            connect(&poll, &QTimer::timeout, &poll, [&] {
                for (QWidget *window : QApplication::topLevelWidgets()) {
                    if (window->isVisible() && !before.contains(window) && !qobject_cast<QMenu *>(window)) {
                        before << window;
                        opened << name + QLatin1Char(':') + window->windowTitle();
                        shot(window, QStringLiteral("25-") + name);
                        window->close();
                    }
                }
            });
            poll.start();
            item->trigger();
            QTest::qWait(150);
            poll.stop();
            QVERIFY2(bAppRunning() && main->isVisible(), qPrintable(name));
        }
    }
    qInfo("Windows opened from the menus: %s", qPrintable(opened.join(QStringLiteral(", "))));
    // The main window is as it was: the tree, a tab, the bar.
    QVERIFY(main->tviewData()->topLevelItemCount() == 1);
    QVERIFY(main->uctToolBar()->isEnabled());
}

// Minimised the window stays findable: in the notification area where there is one, else on the
// task bar. The close button sends it to the tray as the preference says where the desktop shows
// one (the offscreen platform has none of its own: the rows say), and ends the program where it
// does not; Exit ends the program.
void tst_app_firstrun::minimisingAndClosing_data()
{
    QTest::addColumn<bool>("tray");
    QTest::newRow("with a tray") << true;
    QTest::newRow("without a tray") << false;
}

void tst_app_firstrun::minimisingAndClosing()
{
    QFETCH(bool, tray);
    QV_IN_OWN_PROCESS();
    DesktopNotices::setTrayAvailable(tray);
    ProgramEnd end;
    frmMain *main = startLoggedOn();
    QVERIFY(main);
    // Minimised by the user: on the task bar (sending it to the notification area is a
    // preference that is off at first), laid out again when restored.
    QVERIFY(!currentUser().prefMinToTrayOnMinimize);
    main->showMinimized();
    QTest::qWait(100);
    QVERIFY(main->isMinimized());
    QVERIFY(!main->restingInTray());
    const int arranged = main->arrangeCount();
    main->Restore();
    QTest::qWait(200);
    QVERIFY(!main->isMinimized() && main->isVisible());
    QVERIFY(main->arrangeCount() > arranged);

    QVERIFY(currentUser().prefMinToTrayOnExit);
    if (!tray) {
        // Nowhere to rest: the close button ends the program.
        QCOMPARE(waitForTheEnd(main, [main] { closeByUser(main); }), 0);
        QVERIFY(!bAppRunning());
        QVERIFY(!currentConnection().isAlive());
        return;
    }
    closeByUser(main);
    QTest::qWait(100);
    QVERIFY(bAppRunning());
    QVERIFY(main->restingInTray());
    QVERIFY(!main->isVisible());
    main->Restore();
    QTest::qWait(100);
    QVERIFY(main->isVisible() && !main->isMinimized());
    shot(main, QStringLiteral("30-main-restored"));

    // Exit from the Data menu ends the program.
    QCOMPARE(waitForTheEnd(main, [main] { main->menuItem(QStringLiteral("mnuRecExitApplication"))->trigger(); }), 0);
    QVERIFY(!bAppRunning());
    QVERIFY(!currentConnection().isAlive());
}

// A catalog of the user's own (made here as the catalog designer stores one) with a new record
// typed into: Exit asks whether to save; Cancel keeps the program and the record, No throws the
// record away and ends the program.
void tst_app_firstrun::closingWithAnUnsavedRecord()
{
    QV_IN_OWN_PROCESS();
    ProgramEnd end;
    frmMain *main = startLoggedOn();
    QVERIFY(main);
    ucToolBar *bar = main->uctToolBar();
    main->CloseAllDataTabs(true, 0);
    QString error;
    CatalogBuilder builder(&error);
    QVERIFY2(builder.addCatalog(QStringLiteral("Contact"), QStringLiteral("Contacts"), QStringLiteral("KT_Contacts"))
                 && builder.addField(QStringLiteral("KT_Contacts"), QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                 && builder.updatePlacement(QStringLiteral("KT_Contacts.KC_Name"),
                                            {{QStringLiteral("isVisible"), 1}, {QStringLiteral("formTabOrder"), 1},
                                             {QStringLiteral("formTabName"), QStringLiteral("General")},
                                             {QStringLiteral("itemPosX"), 300}, {QStringLiteral("itemPosY"), 300},
                                             {QStringLiteral("totWidth"), 4500}, {QStringLiteral("totHeight"), 315},
                                             {QStringLiteral("controlWidth"), 3000}})
                 && builder.createPhysicalTables() && builder.reloadModel({QStringLiteral("KT_Contacts")}),
             qPrintable(error));
    main->ReloadTreeView();
    QTreeWidget *tree = main->tviewData();
    QTreeWidgetItem *contacts = childCaptioned(tree->topLevelItem(0), QStringLiteral("Contacts"));
    QVERIFY(contacts);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(contacts).center());
    QTest::qWait(100);
    ucTabControl *tabs = main->tbDataBrowser();
    QCOMPARE(tabs->shownCaption(tabs->TabControl()->currentIndex()), QStringLiteral("Contacts"));

    // Ctrl+N opens a new record; with the preference for separate record windows off it opens
    // in a tab, and the bar offers Save, Save & Close and Save & New for it. Typing marks it.
    currentUser().prefNewWinForNewDW = false;
    QAction *newRecord = main->menuItem(QStringLiteral("mnuRecNew"));
    QVERIFY(newRecord && newRecord->isEnabled());
    QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
    QTest::qWait(100);
    auto *record = qobject_cast<ucDataWindow *>(tabs->GetTabDataObject(0));
    QVERIFY2(record, "Ctrl+N opens no record");
    QCOMPARE(tabs->shownCaption(tabs->TabControl()->currentIndex()), QStringLiteral("New Contact"));
    auto *editor = dynamic_cast<FieldEditor *>(record->panelItem(builder.fieldID(QStringLiteral("KT_Contacts.KC_Name"))));
    QLineEdit *name = editor ? editor->findChild<QLineEdit *>() : nullptr;
    QVERIFY(name);
    // The caret waits in the first field.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(name));
    QTest::keyClicks(name, QStringLiteral("Ada"));
    QVERIFY(record->isModified());
    QCOMPARE(tabs->shownCaption(tabs->TabControl()->currentIndex()), QStringLiteral("New Contact *"));
    QVERIFY(main->menuItem(QStringLiteral("mnuRecSave"))->isEnabled());
    for (ToolbarButton command : {tbSaveOnly, tbSaveAndClose, tbSaveAndNew}) {
        QVERIFY(bar->button(command)->isVisible());
        QVERIFY(bar->button(command)->isEnabled());
    }
    shot(main, QStringLiteral("40-unsaved-record"));

    // Exit: the question; Cancel keeps everything.
    QString question;
    QStringList answers;
    drive({{[](QWidget *) { return true; },
            [&](QWidget *box) {
                question = box->windowTitle();
                for (QPushButton *choice : box->findChildren<QPushButton *>()) {
                    if (choice->isVisible())
                        answers << choice->text();
                }
                shot(box, QStringLiteral("41-exit-question"));
                QTest::keyClick(box, Qt::Key_Escape);
            }}});
    main->menuItem(QStringLiteral("mnuRecExitApplication"))->trigger();
    QTest::qWait(100);
    QVERIFY2(!question.isEmpty(), "Exit asks nothing about the unsaved record");
    QVERIFY(bAppRunning());
    QVERIFY(main->isVisible());
    QCOMPARE(tabs->GetTabDataObject(0), static_cast<QWidget *>(record));
    QVERIFY(record->isModified());

    // No: the record is thrown away, the program ends.
    drive({{[](QWidget *) { return true; },
            [](QWidget *box) {
                for (QPushButton *choice : box->findChildren<QPushButton *>()) {
                    if (choice->text().remove(QLatin1Char('&')) == QLatin1String("No"))
                        choice->click();
                }
            }}});
    QCOMPARE(waitForTheEnd(main, [main] { main->menuItem(QStringLiteral("mnuRecExitApplication"))->trigger(); }), 0);
    QVERIFY(!bAppRunning());
    QCOMPARE(valueOnSavedDatabase(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts")).toInt(), 0);
}

QV_TEST_MAIN(tst_app_firstrun)
#include "tst_app_firstrun.moc"
