// A new user's road through the real program under a real X server: each case starts its own
// Xvfb, runs Main in a process of its own on the xcb platform with a fresh home, and drives it
// with xdotool at the screen positions of the live widgets, as a hand on the mouse and keyboard
// would. At each step the whole screen is saved under build/screenshots/xwalk/.
//
// The local road: the missing database and the recovery question, its "Connection Settings"
// (the maintenance dialog shows and stays), "Create New Database", a refused and an accepted
// logon, the template gallery left with Escape, the first-catalog card, then on a catalog of contacts: a header click that sorts, a
// border drag that sizes a column, an advanced search that can match nothing and leaving it, a
// message written in the composer popping up and opened, a record opened, edited, saved and
// deleted, the Database menu's "Connection Settings...", and Exit. The server road: a PostgreSQL database
// made by quorvel-dbcreate, chosen in the maintenance dialog and logged on to.
//
// Without Xvfb or xdotool, or when the server does not come up, each case skips with why.

#include "CatalogBuilder.h"
#include "StartupFixture.h"
#include "TestMain.h"
#include "TestPg.h"
#include "XSession.h"

#include "app/Main.h"
#include "app/ShutdownApplication.h"
#include "app/frmAbout.h"
#include "common/AppRunning.h"
#include "data/connection/dbConnection.h"
#include "mainwindow/MsgPopUpRegistry.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmMsgPopUp.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucTaskPanel.h"
#include "notify/PopUpRules.h"
#include "records/editors/FieldEditor.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/ucDataWindow.h"
#include "ui/GuiPrompt.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

using namespace StartupTest;

namespace {

const char walkDisplayVariable[] = "QV_XWALK_DISPLAY";
const char walkDatabaseVariable[] = "QV_XWALK_PGDB";
constexpr int contactCount = 150;

void shot(const QString &name)
{
    XSession::shot(name);
}

QPushButton *button(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QLatin1String(name));
}

// Clicks the push button of that name where the screen shows it.
void clickButton(QWidget *window, const char *name)
{
    QPushButton *target = button(window, name);
    QVERIFY2(target && target->isVisible(), name);
    XSession::click(XSession::centreOf(target));
}

// Waits until the window is on the screen and painted.
void settle(QWidget *window)
{
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::qWait(200);
}

// True once the screen shows the widget as its window paints it, within a few seconds.
bool shownWithin(QWidget *widget)
{
    for (int tries = 0; tries < 20; ++tries) {
        if (XSession::shownOnScreen(widget))
            return true;
        QTest::qWait(100);
    }
    return false;
}

// Clicks into a text field and replaces what it holds by typing.
void typeInto(QLineEdit *field, const QString &text)
{
    QVERIFY(field && field->isVisible());
    XSession::click(XSession::centreOf(field));
    XSession::keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    if (!text.isEmpty())
        XSession::type(text);
}

// Opens the menu bar's menu and clicks the item, both where the screen shows them; `beforeClick`
// runs when the item is about to be clicked.
void clickMenuItem(frmMain *main, QMenu *menu, const QString &itemName,
                   const std::function<void()> &beforeClick = {})
{
    QMenuBar *bar = main->menuBar();
    XSession::click(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center()));
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 3000);
    QAction *item = main->menuItem(itemName);
    QVERIFY2(item && item->isVisible() && item->isEnabled(), qPrintable(itemName));
    if (beforeClick)
        beforeClick();
    XSession::click(menu->mapToGlobal(menu->actionGeometry(item).center()));
}

// The About window shown after the first logon closes by itself after a few seconds.
void waitForTheSplash()
{
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (qobject_cast<frmAbout *>(window) && window->isVisible())
                    return false;
            }
            return true;
        }(),
        8000);
}

int columnOf(const FlexGrid *grid, int fieldID)
{
    for (int c = 0; c < grid->Cols(); ++c) {
        if (grid->ColData(c).toInt() == fieldID)
            return c;
    }
    return -1;
}

// The middle of a header section, or a point `fromRight` pixels left of its right border.
QPoint headerPoint(QHeaderView *header, int col, int fromRight = -1)
{
    const int x = header->sectionViewportPosition(col)
                  + (fromRight < 0 ? header->sectionSize(col) / 2 : header->sectionSize(col) - 1 - fromRight);
    return header->viewport()->mapToGlobal(QPoint(x, header->viewport()->height() / 2));
}

QPoint cellPoint(FlexGrid *grid, int row, int col)
{
    return grid->viewport()->mapToGlobal(grid->visualRect(grid->model()->index(row - 1, col)).center());
}

// Ends the program when a case leaves early, before the windows go with the process.
struct ProgramEnd {
    ~ProgramEnd()
    {
        if (bAppRunning())
            ShutdownApplication();
    }
};

// Runs the case in a process of its own on a fresh X server and checks its result there; skips
// with the reason when there is no X server to be had.
void runOnOwnServer(const QProcessEnvironment &extra = QProcessEnvironment())
{
    QString reason;
    if (!XSession::toolsInstalled(&reason))
        QSKIP(qPrintable(reason));
    XSession server;
    if (!server.start(&reason))
        QSKIP(qPrintable(reason));
    QProcessEnvironment env = extra;
    env.insert(QStringLiteral("DISPLAY"), server.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(walkDisplayVariable), server.display());
    const ProcessResult run = runInOwnProcess(QString(), 240000, env);
    if (!run.finished || run.exitCode != 0)
        qWarning("%s", qPrintable(run.output));
    QVERIFY2(run.finished && run.exitCode == 0, "the walk failed (its output is above)");
    // How long the program took from the click on Exit to the end of its process.
    const QRegularExpressionMatch exit = QRegularExpression(QStringLiteral("xwalk: exit clicked at (\\d+)")).match(run.output);
    if (exit.hasMatch())
        qInfo("Exit: the process ended %lld ms after the click", run.finishedAt - exit.captured(1).toLongLong());
}

// A field on the first page of the record form, at that height (twips).
bool placeOnForm(CatalogBuilder &builder, const QString &field, int top)
{
    return builder.updatePlacement(field, {{QStringLiteral("isVisible"), 1}, {QStringLiteral("formTabOrder"), 1},
                                           {QStringLiteral("formTabName"), QStringLiteral("General")},
                                           {QStringLiteral("itemPosX"), 300}, {QStringLiteral("itemPosY"), top},
                                           {QStringLiteral("totWidth"), 4500}, {QStringLiteral("totHeight"), 375},
                                           {QStringLiteral("controlWidth"), 3000}});
}

// The catalog of the walk, made as the catalog designer stores one, with its records.
bool buildContacts(CatalogBuilder &builder, QString *error)
{
    const int owner = currentUser().ID;
    const QStringList cities = {QStringLiteral("Oslo"), QStringLiteral("Bergen"), QStringLiteral("Trondheim"),
                                QStringLiteral("Alta")};
    QStringList rows;
    for (int i = 1; i <= contactCount; ++i) {
        rows << QStringLiteral("INSERT INTO KT_Contacts (KC_Name, KC_City, KC_Kind, sysStatus, sysOwnerID) "
                               "VALUES ('Contact %1', '%2', %3, 1, %4)")
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(cities.at(i % cities.size()))
                    .arg(builder.optionID(QStringLiteral("KT_Contacts.KC_Kind/") + (i % 2 ? QStringLiteral("Friend")
                                                                                            : QStringLiteral("Client"))))
                    .arg(owner);
    }
    return CatalogBuilder::run(rows, error);
}

// The shown pop-up of a message, or nullptr.
frmMsgPopUp *shownMessagePopUp()
{
    for (frmMsgPopUp *popUp : MsgPopUpRegistry::instance().popUps()) {
        if (popUp->imType == PopUpRules::messageType && popUp->isVisible() && popUp->curPhase >= 2)
            return popUp;
    }
    return nullptr;
}

// A message written in the composer to the user himself, its pop-up, opened and closed.
void walkMessagePopUp(frmMain *main)
{
    auto *messenger = main->findChild<QToolButton *>(QStringLiteral("cmdMessenger"));
    QVERIFY(messenger && messenger->isVisible());
    XSession::click(XSession::centreOf(messenger));
    QWidget *composer = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&composer] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QLatin1String("frmMsgSender") && window->isVisible())
                    composer = window;
            }
            return composer != nullptr;
        }(),
        5000);
    settle(composer);
    auto *recipient = composer->findChild<QComboBox *>(QStringLiteral("cmbRecipient"));
    QVERIFY(recipient);
    XSession::click(XSession::centreOf(recipient));
    XSession::type(QStringLiteral("Administrator"));
    XSession::keys({QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(recipient->currentText(), QStringLiteral("Administrator"), 3000);
    const QString text = QStringLiteral("Back at three - Ada");
    XSession::click(XSession::centreOf(composer->findChild<QWidget *>(QStringLiteral("txtMsgText"))));
    XSession::type(text);
    shot(QStringLiteral("12c-message-composer"));
    clickButton(composer, "cmdSendMessage");
    const qint64 sentAt = QDateTime::currentMSecsSinceEpoch();
    QTRY_VERIFY_WITH_TIMEOUT(shownMessagePopUp(), 6000);
    const qint64 after = QDateTime::currentMSecsSinceEpoch() - sentAt;
    QVERIFY2(after <= 4500, qPrintable(QStringLiteral("the pop-up came %1 ms after the message").arg(after)));
    QPointer<frmMsgPopUp> popUp(shownMessagePopUp());
    QCOMPARE(popUp->imText, text);
    QTRY_VERIFY_WITH_TIMEOUT(!popUp->fadeRunning(), 3000);
    QVERIFY2(shownWithin(popUp), "the message pop-up is not on the screen");
    shot(QStringLiteral("12d-message-popup"));
    XSession::click(XSession::centreOf(popUp->lblMessage()));
    QTRY_COMPARE_WITH_TIMEOUT(popUp->curPhase, 5, 3000);
    QTest::qWait(300);   // the enlarging steps
    QCOMPARE(popUp->txtFullMessage()->toPlainText(), text);
    shot(QStringLiteral("12e-message-opened"));
    XSession::click(XSession::centreOf(popUp->cmdMsgClose()));
    QTRY_VERIFY_WITH_TIMEOUT(!popUp || !popUp->isVisible(), 3000);
}

} // namespace

class tst_app_xwalk : public QObject
{
    Q_OBJECT

private slots:
    void localRoad();
    void serverRoad();
};

void tst_app_xwalk::localRoad()
{
    if (!isOwnProcessRun()) {
        runOnOwnServer();
        return;
    }
    ProgramEnd end;
    GuiPrompt::install();

    bool dialogShown = false;
    bool dialogStayed = false;
    bool galleryShown = false;
    QRect loginFrame;
    QRect refusalFrame;
    drive({
        {titled(QStringLiteral("Missing Database File")),
         [](QWidget *box) {
             settle(box);
             shot(QStringLiteral("01-missing-database-file"));
             clickButton(box, "cmdOK");
         }},
        {titled(QStringLiteral("Connection Failure")),
         [](QWidget *box) {
             settle(box);
             shot(QStringLiteral("02-recovery-question"));
             clickButton(box, "cmdCustom1");
         }},
        {[](QWidget *window) { return window->objectName() == QLatin1String("frmDBConnection"); },
         [&](QWidget *dialog) {
             settle(dialog);
             dialogShown = shownWithin(dialog);
             QTest::qWait(500);
             dialogStayed = dialog->isVisible() && XSession::shownOnScreen(dialog);
             shot(QStringLiteral("03-connection-settings"));
             clickButton(dialog, "cmdExit");
         }},
        {titled(QStringLiteral("Missing Database File")),
         [](QWidget *box) {
             settle(box);
             clickButton(box, "cmdOK");
         }},
        {titled(QStringLiteral("Connection Failure")),
         [](QWidget *box) {
             settle(box);
             clickButton(box, "cmdCustom3");
         }},
        {titled(QStringLiteral("Info")),
         [](QWidget *box) {
             settle(box);
             shot(QStringLiteral("04-new-database-created"));
             clickButton(box, "cmdOK");
         }},
        {loginWindow(),
         [&](QWidget *login) {
             settle(login);
             loginFrame = login->frameGeometry();
             shot(QStringLiteral("05-logon"));
             typeInto(login->findChild<QLineEdit *>(QStringLiteral("txtPass")), QStringLiteral("wrong"));
             XSession::keys({QStringLiteral("Return")});
         }},
        {titled(QStringLiteral("Login failed")),
         [&](QWidget *box) {
             settle(box);
             refusalFrame = box->frameGeometry();
             shot(QStringLiteral("06-logon-refused"));
             clickButton(box, "cmdOK");
         }},
        {loginWindow(),
         [](QWidget *login) {
             settle(login);
             typeInto(login->findChild<QLineEdit *>(QStringLiteral("txtPass")), QString());
             XSession::keys({QStringLiteral("Return")});
         }},
        // The first logon into the new database offers the template gallery; Escape leaves it
        // for the first-catalog card.
        {[](QWidget *window) { return window->objectName() == QLatin1String("frmDBDesigner"); },
         [&](QWidget *gallery) {
             settle(gallery);
             galleryShown = shownWithin(gallery);
             shot(QStringLiteral("06b-template-gallery"));
             XSession::keys({QStringLiteral("Escape")});
         }},
    });
    Main();

    QVERIFY2(dialogShown, "the maintenance dialog is not on the screen after \"Connection Settings\"");
    QVERIFY2(dialogStayed, "the maintenance dialog closed by itself");
    QVERIFY2(galleryShown, "the template gallery is not on the screen after the first logon");
    QVERIFY2(refusalFrame.isValid() && !refusalFrame.intersects(loginFrame), "the refusal covers the logon window");
    QVERIFY(bLoginSucceeded());
    frmMain *main = loadedMainWindow();
    QVERIFY(main && main->isVisible());
    waitForTheSplash();

    // An empty database: the desktop page with the card that starts the first catalog.
    ucTabControl *tabs = main->tbDataBrowser();
    const auto currentCaption = [tabs] { return tabs->shownCaption(tabs->TabControl()->currentIndex()); };
    QTRY_COMPARE_WITH_TIMEOUT(currentCaption(), QStringLiteral("Startup"), 3000);
    QPushButton *card = main->uctTaskPanel()->cmdIntroCreateCatalog();
    QVERIFY(card->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(XSession::shownOnScreen(card), 3000);
    shot(QStringLiteral("07-first-catalog-card"));

    // The card starts the first catalog: its properties window takes a title and an item name,
    // the field list of the new catalog makes a field in the field properties window, and the
    // form designer that follows is closed.
    QStringList firstCatalogSeen;
    drive({{titled(QStringLiteral("Catalog Properties")),
            [&firstCatalogSeen](QWidget *window) {
                settle(window);
                if (shownWithin(window))
                    firstCatalogSeen << QStringLiteral("properties");
                typeInto(window->findChild<QLineEdit *>(QStringLiteral("txtCatalogTitleName")), QStringLiteral("Companies"));
                typeInto(window->findChild<QLineEdit *>(QStringLiteral("txtCatalogItemName")), QStringLiteral("Company"));
                shot(QStringLiteral("07a-new-catalog"));
                clickButton(window, "cmdSaveAndExit");
            }},
           {titled(QStringLiteral("New catalog created")),
            [](QWidget *box) {
                settle(box);
                shot(QStringLiteral("07b-catalog-created"));
                XSession::keys({QStringLiteral("Return")});
            }},
           {titled(QStringLiteral("Fields")),
            [](QWidget *window) {
                settle(window);
                shot(QStringLiteral("07c-field-list-of-new-catalog"));
                clickButton(window, "cmdCreateNewColumn");
            }},
           {titled(QStringLiteral("Create New Field")),
            [&firstCatalogSeen](QWidget *window) {
                settle(window);
                if (shownWithin(window))
                    firstCatalogSeen << QStringLiteral("field properties");
                typeInto(window->findChild<QLineEdit *>(QStringLiteral("txtColName")), QStringLiteral("Company Name"));
                shot(QStringLiteral("07d-new-field"));
                clickButton(window, "cmdCreateNewUserColumn");
            }},
           // The list is on screen all along: its step comes once the field window has closed and
           // the list shows the new field.
           {[](QWidget *window) {
                const auto *fields = window->findChild<QTreeWidget *>(QStringLiteral("lvColumns"));
                return titled(QStringLiteral("Fields"))(window) && fields
                       && !fields->findItems(QStringLiteral("Company Name"), Qt::MatchExactly).isEmpty();
            },
            [](QWidget *window) {
                settle(window);
                shot(QStringLiteral("07e-field-list-with-field"));
                clickButton(window, "cmdExit");
            }},
           {[](QWidget *window) { return window->objectName() == QLatin1String("frmDBFormDesigner"); },
            [&firstCatalogSeen](QWidget *window) {
                settle(window);
                firstCatalogSeen << QStringLiteral("form designer");
                shot(QStringLiteral("07f-form-designer"));
                window->close();
            }}});
    XSession::click(XSession::centreOf(card));
    QTRY_COMPARE_WITH_TIMEOUT(firstCatalogSeen, (QStringList{QStringLiteral("properties"), QStringLiteral("field properties"),
                                                             QStringLiteral("form designer")}),
                              20000);
    const auto inTree = [main](const QString &title) {
        QTreeWidgetItem *top = main->tviewData()->topLevelItem(0);
        for (int i = 0; top && i < top->childCount(); ++i) {
            if (top->child(i)->text(0) == title)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(inTree(QStringLiteral("Companies")), 5000);
    settle(main);
    shot(QStringLiteral("07g-first-catalog-in-tree"));

    // A catalog of contacts, as the catalog designer stores one, with a page and a half of them.
    QString error;
    CatalogBuilder builder(&error);
    QVERIFY2(builder.addCatalog(QStringLiteral("Contact"), QStringLiteral("Contacts"), QStringLiteral("KT_Contacts"))
                 && builder.addField(QStringLiteral("KT_Contacts"), QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                 && builder.addField(QStringLiteral("KT_Contacts"), QStringLiteral("City"), QStringLiteral("KC_City"), 1)
                 && builder.addField(QStringLiteral("KT_Contacts"), QStringLiteral("Kind"), QStringLiteral("KC_Kind"), 30)
                 && builder.option(QStringLiteral("KT_Contacts.KC_Kind"), 1, QStringLiteral("Client"), 1)
                 && builder.option(QStringLiteral("KT_Contacts.KC_Kind"), 2, QStringLiteral("Friend"), 2)
                 && placeOnForm(builder, QStringLiteral("KT_Contacts.KC_Name"), 300)
                 && placeOnForm(builder, QStringLiteral("KT_Contacts.KC_City"), 750)
                 && placeOnForm(builder, QStringLiteral("KT_Contacts.KC_Kind"), 1200)
                 && builder.createPhysicalTables() && buildContacts(builder, &error)
                 && builder.reloadModel({QStringLiteral("KT_Contacts")}),
             qPrintable(error));
    const int nameID = builder.fieldID(QStringLiteral("KT_Contacts.KC_Name"));
    const int cityID = builder.fieldID(QStringLiteral("KT_Contacts.KC_City"));
    main->ReloadTreeView();

    // The catalog opened from the tree.
    QTreeWidget *tree = main->tviewData();
    QTreeWidgetItem *contacts = nullptr;
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i) {
        if (tree->topLevelItem(0)->child(i)->text(0) == QLatin1String("Contacts"))
            contacts = tree->topLevelItem(0)->child(i);
    }
    QVERIFY(contacts);
    XSession::click(tree->viewport()->mapToGlobal(tree->visualItemRect(contacts).center()));
    QTRY_COMPARE_WITH_TIMEOUT(currentCaption(), QStringLiteral("Contacts"), 5000);
    auto *list = qobject_cast<ucDataTable *>(tabs->GetTabDataObject(0));
    QVERIFY(list);
    FlexGrid *grid = list->gridControl();
    QTRY_VERIFY_WITH_TIMEOUT(grid->Rows() > 1, 5000);
    auto *nextPage = list->findChild<QPushButton *>(QStringLiteral("cmdNextPage"));
    QVERIFY(nextPage && nextPage->isEnabled());
    const int nameCol = columnOf(grid, nameID);
    const int cityCol = columnOf(grid, cityID);
    QVERIFY(nameCol >= 0 && cityCol >= 0);
    settle(main);
    shot(QStringLiteral("08-contacts"));

    // A click on the City header sorts by city.
    QHeaderView *header = grid->horizontalHeader();
    XSession::click(headerPoint(header, cityCol));
    QTRY_COMPARE_WITH_TIMEOUT(grid->TextMatrix(1, cityCol).trimmed(), QStringLiteral("Alta"), 5000);
    for (int row = 2; row < grid->Rows(); ++row)
        QVERIFY(grid->TextMatrix(row - 1, cityCol) <= grid->TextMatrix(row, cityCol));
    shot(QStringLiteral("09-sorted-by-city"));

    // The right border of City dragged 80 pixels to the right.
    const int cityWidth = grid->ColWidth(cityCol);
    const QPoint border = headerPoint(header, cityCol, 0);
    XSession::drag(border, border + QPoint(80, 0));
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(grid->ColWidth(cityCol) - (cityWidth + 80 * 15)) <= 45,
                              qPrintable(QStringLiteral("City is %1 twips wide, was %2")
                                             .arg(grid->ColWidth(cityCol))
                                             .arg(cityWidth)),
                              3000);
    QCOMPARE(grid->TextMatrix(1, cityCol).trimmed(), QStringLiteral("Alta"));
    shot(QStringLiteral("10-city-column-wider"));

    // An advanced search for a kind that no option holds can match nothing: the list, the
    // status bar and the pager all say so; leaving the advanced search lists everything again.
    clickButton(list, "cmdSearchMode");
    QTRY_VERIFY_WITH_TIMEOUT(list->advancedSearchOpen(), 3000);
    auto *fields = list->findChild<QComboBox *>(QStringLiteral("cmbFields"));
    auto *modes = list->findChild<QComboBox *>(QStringLiteral("cmbCompMode"));
    XSession::click(XSession::centreOf(fields));
    XSession::type(QStringLiteral("Kind"));
    XSession::keys({QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(fields->currentText(), QStringLiteral("Kind"), 3000);
    if (modes->currentData().toInt() != 9) {
        XSession::click(XSession::centreOf(modes));
        XSession::type(QStringLiteral("contains"));
        XSession::keys({QStringLiteral("Return")});
    }
    QTRY_COMPARE_WITH_TIMEOUT(modes->currentData().toInt(), 9, 3000);
    typeInto(list->findChild<QLineEdit *>(QStringLiteral("txtSearch")), QStringLiteral("zzz"));
    clickButton(list, "cmdSearchAdv");
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(16), 0, 3000);
    QCOMPARE(main->statusPanelText(), QStringLiteral("No records found."));
    QVERIFY(!nextPage->isEnabled());
    shot(QStringLiteral("11-search-without-result"));
    clickButton(list, "cmdSearchMode");
    QTRY_VERIFY_WITH_TIMEOUT(list->rowCount(16) > 0, 3000);
    QVERIFY(!list->advancedSearchOpen());
    QVERIFY2(main->statusPanelText().startsWith(QString::number(contactCount) + QStringLiteral(" records found.")),
             qPrintable(main->statusPanelText()));
    QVERIFY(nextPage->isEnabled());
    shot(QStringLiteral("12-search-left"));

    // A right click on a row opens the list's pop-up menu; Escape closes it.
    XSession::click(cellPoint(grid, 2, nameCol), 3);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu *>(QApplication::activePopupWidget()), 3000);
    auto *listMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(shownWithin(listMenu));
    QVERIFY(listMenu->actions().size() > 3);
    shot(QStringLiteral("12a-list-menu"));
    XSession::keys({QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 3000);

    // The command bar's reminder button opens the reminder list; Exit closes it.
    bool reminderListShown = false;
    drive({{titled(QStringLiteral("Reminder Settings")), [&reminderListShown](QWidget *box) {
                settle(box);
                reminderListShown = shownWithin(box);
                shot(QStringLiteral("12b-reminder-list"));
                clickButton(box, "cmdExit");
            }}});
    auto *reminderButton = main->findChild<QToolButton *>(QStringLiteral("cmdAlarmList"));
    QVERIFY(reminderButton && reminderButton->isVisible());
    XSession::click(XSession::centreOf(reminderButton));
    QTRY_VERIFY_WITH_TIMEOUT(reminderListShown, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 3000);

    // The command bar's message button opens the composer; a message to the user's own inbox
    // pops up on the screen within one message poll (every 3 s), and opens from its text.
    walkMessagePopUp(main);

    // The first record opened with a double-click (in a tab: the preference for separate record
    // windows off), its name edited and saved with Ctrl+S.
    currentUser().prefNewWinForNewDW = false;
    const int recordID = std::abs(grid->RowData(1).toInt());
    XSession::doubleClick(cellPoint(grid, 1, nameCol));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ucDataWindow *>(tabs->GetTabDataObject(0)), 5000);
    auto *record = qobject_cast<ucDataWindow *>(tabs->GetTabDataObject(0));
    auto *editor = dynamic_cast<FieldEditor *>(record->panelItem(nameID));
    QLineEdit *name = editor ? editor->findChild<QLineEdit *>() : nullptr;
    QVERIFY(name);
    settle(main);
    shot(QStringLiteral("13-record-opened"));
    typeInto(name, QStringLiteral("Ada Walker"));
    QTRY_VERIFY_WITH_TIMEOUT(record->isModified(), 3000);
    XSession::keys({QStringLiteral("ctrl+s")});
    QTRY_COMPARE_WITH_TIMEOUT(CatalogBuilder::value(QStringLiteral("SELECT KC_Name FROM KT_Contacts WHERE ID = %1").arg(recordID)),
                              QStringLiteral("Ada Walker"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!record->isModified(), 3000);
    shot(QStringLiteral("14-record-saved"));

    // Deleted from the Data menu, the question answered Yes.
    QString question;
    drive({{titled(QStringLiteral("Confirm permanent record deletion")), [&question](QWidget *box) {
                settle(box);
                if (auto *label = box->findChild<QLabel *>(QStringLiteral("lblMessage")))
                    question = label->text();
                shot(QStringLiteral("15-delete-question"));
                clickButton(box, "cmdYes");
            }}});
    clickMenuItem(main, main->mnuRecords(), QStringLiteral("mnuRecDelete"));
    QTRY_COMPARE_WITH_TIMEOUT(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE ID = %1").arg(recordID)),
                              QStringLiteral("0"), 5000);
    QVERIFY2(question.contains(QStringLiteral("Ada Walker")), qPrintable(question));
    QTRY_COMPARE_WITH_TIMEOUT(currentCaption(), QStringLiteral("Contacts"), 3000);
    settle(main);
    shot(QStringLiteral("16-record-deleted"));

    // The Database menu's "Connection Settings..." opens the maintenance dialog; Exit closes it.
    bool settingsShown = false;
    drive({{[](QWidget *window) { return window->objectName() == QLatin1String("frmDBConnection"); },
            [&settingsShown](QWidget *dialog) {
                settle(dialog);
                settingsShown = shownWithin(dialog);
                shot(QStringLiteral("16a-connection-settings-from-menu"));
                clickButton(dialog, "cmdExit");
            }}});
    clickMenuItem(main, main->mnuDatabase(), QStringLiteral("mnuDBDatabaseConfig"));
    QTRY_VERIFY_WITH_TIMEOUT(settingsShown, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 3000);

    // Exit from the Data menu ends the program.
    QEventLoop loop;
    QTimer::singleShot(0, main, [main] {
        clickMenuItem(main, main->mnuRecords(), QStringLiteral("mnuRecExitApplication"), [] {
            std::printf("xwalk: exit clicked at %lld\n", QDateTime::currentMSecsSinceEpoch());
            std::fflush(stdout);
        });
    });
    QTimer::singleShot(20000, &loop, [&loop] { loop.exit(99); });
    QCOMPARE(loop.exec(), 0);
    QVERIFY(!bAppRunning());
}

void tst_app_xwalk::serverRoad()
{
    if (!isOwnProcessRun()) {
        QProcessEnvironment extra;
        QV_REQUIRE_PG();
        QString reason;
        if (!XSession::toolsInstalled(&reason))
            QSKIP(qPrintable(reason));
        // A database of its own on the test server, made as the README says.
        const QString name = QStringLiteral("qv_xwalk_") + QString::number(QCoreApplication::applicationPid());
        QString error;
        const TestPg::Params server = TestPg::freshDatabase(name, &error);
        QVERIFY2(!server.database.isEmpty(), qPrintable(error));
        QProcess create;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_ADMIN_PASSWORD"), QStringLiteral("walk-admin"));
        env.insert(QStringLiteral("PGPASSWORD"), server.password);
        create.setProcessEnvironment(env);
        create.setProcessChannelMode(QProcess::MergedChannels);
        create.start(QvTest::binFolder() + QStringLiteral("/quorvel-dbcreate"),
                     {QStringLiteral("--postgres"), QStringLiteral("--host"), server.host, QStringLiteral("--port"),
                      QString::number(server.port), QStringLiteral("--database"), server.database,
                      QStringLiteral("--user"), server.user});
        QVERIFY(create.waitForFinished(120000));
        QVERIFY2(create.exitCode() == 0, qPrintable(QString::fromLocal8Bit(create.readAll())));
        extra.insert(QString::fromLatin1(walkDatabaseVariable), server.database);
        runOnOwnServer(extra);
        return;
    }
    ProgramEnd end;
    GuiPrompt::install();
    const TestPg::Params server = TestPg::params();
    const QString database = qEnvironmentVariable(walkDatabaseVariable);

    QString tested;
    drive({
        {titled(QStringLiteral("Missing Database File")),
         [](QWidget *box) {
             settle(box);
             clickButton(box, "cmdOK");
         }},
        {titled(QStringLiteral("Connection Failure")),
         [](QWidget *box) {
             settle(box);
             clickButton(box, "cmdCustom1");
         }},
        {[](QWidget *window) { return window->objectName() == QLatin1String("frmDBConnection"); },
         [&](QWidget *dialog) {
             settle(dialog);
             // The server kind, chosen with the mouse and the keyboard.
             auto *kinds = dialog->findChild<QComboBox *>(QStringLiteral("cmbDBProviders"));
             QVERIFY(kinds);
             XSession::click(XSession::centreOf(kinds));
             XSession::keys({QStringLiteral("Down"), QStringLiteral("Return")});
             QTRY_COMPARE_WITH_TIMEOUT(kinds->currentData().toInt(), 2, 3000);
             const QList<std::pair<const char *, QString>> values = {
                 {"txtHostName", server.host},      {"txtPort", QString::number(server.port)},
                 {"txtDBName", database},           {"txtUsername", server.user},
                 {"txtPassword", server.password}};
             for (const auto &[field, value] : values)
                 typeInto(dialog->findChild<QLineEdit *>(QLatin1String(field)), value);
             shot(QStringLiteral("20-server-settings"));
             drive({{titled(QStringLiteral("Test Connection")), [&tested](QWidget *box) {
                         settle(box);
                         if (auto *label = box->findChild<QLabel *>(QStringLiteral("lblMessage")))
                             tested = label->text();
                         shot(QStringLiteral("21-server-tested"));
                         clickButton(box, "cmdOK");
                     }}});
             clickButton(dialog, "cmdTestConnection");
             QTRY_VERIFY_WITH_TIMEOUT(!tested.isEmpty(), 10000);
             clickButton(dialog, "cmdSaveConnectionInfo");
             clickButton(dialog, "cmdExit");
         }},
        {loginWindow(),
         [](QWidget *login) {
             settle(login);
             shot(QStringLiteral("22-server-logon"));
             typeInto(login->findChild<QLineEdit *>(QStringLiteral("txtPass")), QStringLiteral("walk-admin"));
             XSession::keys({QStringLiteral("Return")});
         }},
    });
    Main();

    QCOMPARE(tested, QStringLiteral("Connection established successfully!"));
    QVERIFY(bLoginSucceeded());
    QCOMPARE(currentConnection().dbProvider, 2);
    QCOMPARE(currentConnection().sRemoteDBName, database);
    frmMain *main = loadedMainWindow();
    QVERIFY(main && main->isVisible());
    waitForTheSplash();
    settle(main);
    shot(QStringLiteral("23-server-main-window"));
    ShutdownApplication();
}

QV_TEST_MAIN(tst_app_xwalk)
#include "tst_app_xwalk.moc"
