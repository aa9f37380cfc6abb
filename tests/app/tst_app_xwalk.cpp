// A new user's road through the real program under a real X server: each case starts its own
// Xvfb, runs Main in a process of its own on the xcb platform with a fresh home, and drives it
// with xdotool at the screen positions of the live widgets, as a hand on the mouse and keyboard
// would. At each step the whole screen is saved under build/screenshots/xwalk/.
//
// The local road: the missing database and the recovery question, its "Connection Settings"
// (the maintenance dialog shows and stays), "Create New Database", a refused and an accepted
// logon, the template gallery left with Escape, the first-catalog card, then on a catalog of contacts: a header click that sorts, a
// border drag that sizes a column, an advanced search that can match nothing and leaving it, a
// message written in the composer popping up and opened, a record opened, edited and saved, a call made for it from its related list of calls
// (its contact chosen again in the guide list: a click selects an entry, a double click takes it), the record
// copied to the clipboard, the record deleted, a record named "<img src=/dev/zero>" opened, the
// Database menu's "Connection Settings...", and Exit. The server road: a PostgreSQL database
// made by quorvel-dbcreate, chosen in the maintenance dialog and logged on to. The desktop road,
// under a window manager (openbox) on a desktop without a tray: a date picked from the calendar
// (a Sunday, then a day of another year), a click outside it that reaches no field, Print
// Settings over the separate record window it was opened from and the record printed there in
// landscape to "PDF" (no program of the desktop shows PDF files: the program says where the
// file went, and the file's page is landscape), that window kept over the main
// window when a row of the list is clicked, a label brought in front of a
// field in the form designer, a field placed from the report designer's palette where the user
// clicks, and the close button, which ends the program (by hand, QV_XWALK_NO_WM=1 walks it
// without a window manager, up to the close button).
//
// Without Xvfb or xdotool, or when the server does not come up, each case skips with why.

#include "CatalogBuilder.h"
#include "StartupFixture.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"
#include "XSession.h"

#include "app/Main.h"
#include "app/ShutdownApplication.h"
#include "app/frmAbout.h"
#include "common/AppRunning.h"
#include "designers/forms/frmDBFormDesigner.h"
#include "designers/reports/frmDBReportDesigner.h"
#include "designers/surface/ucItemImage.h"
#include "designers/surface/ucItemPanel.h"
#include "mainwindow/frmDataWindow.h"
#include "records/editors/ucDateBox.h"
#include "reports/dbPrintSection.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/TwipsConversion.h"
#include "ui/printing/ReportDesignerOpener.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "mainwindow/MsgPopUpRegistry.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmMsgPopUp.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucTaskPanel.h"
#include "notify/PopUpRules.h"
#include "records/editors/FieldEditor.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/ucDataWindow.h"
#include "schema/dbMenu.h"
#include "mainwindow/ucToolBar.h"
#include "ui/ucCommandButton.h"
#include "ui/GuiPrompt.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace StartupTest;

namespace {

const char walkDisplayVariable[] = "QV_XWALK_DISPLAY";
const char walkDatabaseVariable[] = "QV_XWALK_PGDB";
// Set by hand: the desktop road without a window manager, up to the close button.
const char noWindowManagerVariable[] = "QV_XWALK_NO_WM";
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
void runOnOwnServer(const QProcessEnvironment &extra = QProcessEnvironment(), bool windowManager = false)
{
    QString reason;
    if (!XSession::toolsInstalled(&reason))
        QSKIP(qPrintable(reason));
    XSession server;
    if (!server.start(&reason))
        QSKIP(qPrintable(reason));
    if (windowManager && !server.startWindowManager(&reason))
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

// The catalog of contacts, as the catalog designer stores one, with its records: Name, City and
// Kind (an option list) on the first page of the form one below the other, a date "Met" after
// Name when asked, and the model reloaded.
bool addContacts(CatalogBuilder &builder, bool withDate, QString *error)
{
    const QString table = QStringLiteral("KT_Contacts");
    QStringList placed{QStringLiteral("KC_Name")};
    if (withDate)
        placed << QStringLiteral("KC_Met");
    placed << QStringLiteral("KC_City") << QStringLiteral("KC_Kind");
    bool made = builder.addCatalog(QStringLiteral("Contact"), QStringLiteral("Contacts"), table)
                && builder.addField(table, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                && builder.addField(table, QStringLiteral("City"), QStringLiteral("KC_City"), 1)
                && builder.addField(table, QStringLiteral("Kind"), QStringLiteral("KC_Kind"), 30)
                && (!withDate || builder.addField(table, QStringLiteral("Met"), QStringLiteral("KC_Met"), 20))
                && builder.option(QStringLiteral("KT_Contacts.KC_Kind"), 1, QStringLiteral("Client"), 1)
                && builder.option(QStringLiteral("KT_Contacts.KC_Kind"), 2, QStringLiteral("Friend"), 2);
    for (int i = 0; made && i < placed.size(); ++i)
        made = placeOnForm(builder, table + QLatin1Char('.') + placed.at(i), 300 + i * 450);
    return made && builder.createPhysicalTables() && buildContacts(builder, error) && builder.reloadModel({table});
}

// The tree's node of a catalog, by its title; nullptr when the tree does not show it.
QTreeWidgetItem *catalogNode(QTreeWidget *tree, const QString &title)
{
    QTreeWidgetItem *top = tree->topLevelItem(0);
    for (int i = 0; top && i < top->childCount(); ++i) {
        if (top->child(i)->text(0) == title)
            return top->child(i);
    }
    return nullptr;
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

// The first start on a new local database file, as the local road goes it without its pictures:
// "Create New Database", the logon with the empty password, the template gallery left.
void startOnANewDatabase()
{
    drive({
        {titled(QStringLiteral("Missing Database File")), [](QWidget *box) { settle(box); clickButton(box, "cmdOK"); }},
        {titled(QStringLiteral("Connection Failure")), [](QWidget *box) { settle(box); clickButton(box, "cmdCustom3"); }},
        {titled(QStringLiteral("Info")), [](QWidget *box) { settle(box); clickButton(box, "cmdOK"); }},
        {loginWindow(),
         [](QWidget *login) {
             settle(login);
             typeInto(login->findChild<QLineEdit *>(QStringLiteral("txtPass")), QString());
             XSession::keys({QStringLiteral("Return")});
         }},
        {[](QWidget *window) { return window->objectName() == QLatin1String("frmDBDesigner"); },
         [](QWidget *gallery) {
             settle(gallery);
             XSession::keys({QStringLiteral("Escape")});
         }},
    });
    Main();
}

// The day cell of the calendar's page in the column of that weekday, in the page's own month.
QModelIndex dayCell(QCalendarWidget *calendar, Qt::DayOfWeek weekday, int *day)
{
    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    if (!view)
        return {};
    const int column = (int(weekday) - int(calendar->firstDayOfWeek()) + 7) % 7;
    for (int row = 2; row < view->model()->rowCount() - 1; ++row) {
        const QModelIndex cell = view->model()->index(row, column);
        const int number = cell.data().toInt();
        if (number >= 8 && number <= 21) {
            *day = number;
            return cell;
        }
    }
    return {};
}

QPoint cellOnScreen(QCalendarWidget *calendar, const QModelIndex &cell)
{
    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    return view->viewport()->mapToGlobal(view->visualRect(cell).center());
}

// True when the screen shows the window as it paints itself wherever the rectangle (global)
// leaves it free: at least 90 % of a grid of sample points there match.
bool shownBeside(QWidget *window, const QRect &covered)
{
    const QImage shown = XSession::screen();
    const QImage own = window->grab().toImage();
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    int samples = 0;
    int matches = 0;
    for (int i = 0; i < 24; ++i) {
        for (int j = 0; j < 24; ++j) {
            const QPoint local((2 * i + 1) * window->width() / 48, (2 * j + 1) * window->height() / 48);
            if (covered.contains(origin + local) || !own.rect().contains(local))
                continue;
            ++samples;
            if (QvTest::nearColour(own.pixelColor(local), shown.pixelColor(origin + local), 40))
                ++matches;
        }
    }
    return samples > 0 && matches * 10 >= samples * 9;
}

// True when no window part around the widget cuts it off and the screen holds it whole.
bool shownWhole(const QWidget *widget)
{
    for (const QWidget *w = widget; !w->isWindow(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        if (!parent->rect().contains(QRect(widget->mapTo(parent, QPoint(0, 0)), widget->size())))
            return false;
    }
    const QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return widget->screen() && widget->screen()->geometry().contains(global);
}

// A point of the canvas given in twips of its items, on the screen.
QPoint canvasPoint(ucItemPanel *canvas, double x, double y)
{
    return canvas->mapToGlobal(QPoint(TwipsToPixels(x), TwipsToPixels(y)));
}

// A message written in the composer to the user himself, its pop-up, opened and closed.
void walkMessagePopUp(frmMain *main)
{
    auto *messenger = main->findChild<QToolButton *>(QStringLiteral("cmdMessenger"));
    QVERIFY(messenger && messenger->isVisible());
    XSession::click(XSession::centreOf(messenger));
    QWidget *composer = waitForShownWindow(QStringLiteral("frmMsgSender"));
    QVERIFY(composer);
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
    void desktopRoad();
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
        // By keyboard: two Tabs from "Connection Settings" reach "Create New Database", and
        // Enter presses the button that has the focus.
        {titled(QStringLiteral("Connection Failure")),
         [](QWidget *box) {
             settle(box);
             XSession::keys({QStringLiteral("Tab"), QStringLiteral("Tab")});
             QCOMPARE(QApplication::focusWidget(), box->findChild<QWidget *>(QStringLiteral("cmdCustom3")));
             shot(QStringLiteral("03b-recovery-question-by-keyboard"));
             XSession::keys({QStringLiteral("Return")});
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
                 // Their calls: one contact to many calls, listed by the contact's data menu "Calls".
                 && builder.addCatalog(QStringLiteral("Call"), QStringLiteral("Calls"), QStringLiteral("KT_Calls"))
                 && builder.addField(QStringLiteral("KT_Calls"), QStringLiteral("Subject"), QStringLiteral("KC_Subject"), 1)
                 && builder.addField(QStringLiteral("KT_Calls"), QStringLiteral("Contact"), QStringLiteral("KC_Contact"), 40)
                 && builder.addField(QStringLiteral("KT_Contacts"), QStringLiteral("Calls"), QStringLiteral("KC_Calls"), 40)
                 && builder.relate(QStringLiteral("KT_Contacts.KC_Calls"), 3, QStringLiteral("KT_Calls"),
                                   QStringLiteral("KT_Calls.KC_Contact"), QStringLiteral("KT_Calls.KC_Subject"))
                 && builder.relate(QStringLiteral("KT_Calls.KC_Contact"), 4, QStringLiteral("KT_Contacts"),
                                   QStringLiteral("KT_Contacts.KC_Calls"), QStringLiteral("KT_Contacts.KC_Name"))
                 && placeOnForm(builder, QStringLiteral("KT_Calls.KC_Subject"), 300)
                 && placeOnForm(builder, QStringLiteral("KT_Calls.KC_Contact"), 750)
                 && builder.createPhysicalTables() && buildContacts(builder, &error)
                 && builder.reloadModel({QStringLiteral("KT_Contacts"), QStringLiteral("KT_Calls")}),
             qPrintable(error));
    dbMenu callsMenu;
    callsMenu.menuName = QStringLiteral("Calls");
    callsMenu.parentTableID = builder.catalogID(QStringLiteral("KT_Contacts"));
    callsMenu.xColumnID = builder.fieldID(QStringLiteral("KT_Contacts.KC_Calls"));
    callsMenu.dataTableID = builder.catalogID(QStringLiteral("KT_Calls"));
    QCOMPARE(callsMenu.CreateNewMenu(), 1);
    const int callsMenuID = callsMenu.ID;
    QVERIFY(builder.reloadModel({QStringLiteral("KT_Contacts"), QStringLiteral("KT_Calls")}));
    // The user's rights on the new catalogs, as the program resolves them after a design change.
    currentDatabase().ReloadAccessRights();
    const int nameID = builder.fieldID(QStringLiteral("KT_Contacts.KC_Name"));
    const int cityID = builder.fieldID(QStringLiteral("KT_Contacts.KC_City"));
    main->ReloadTreeView();

    // By keyboard alone: Tab reaches the tree, the arrows a second catalog, Enter opens it.
    QTreeWidget *keyTree = main->tviewData();
    // The keyboard goes to the main window again once the designers closed (without a window
    // manager nobody hands it back).
    main->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(main->isActiveWindow() && QApplication::focusWidget(), 3000);
    for (int i = 0; i < 60 && QApplication::focusWidget() != keyTree; ++i)
        XSession::keys({QStringLiteral("Tab")});
    QCOMPARE(QApplication::focusWidget(), keyTree);
    for (int i = 0; i < 12 && (!keyTree->currentItem() || keyTree->currentItem()->text(0) != QLatin1String("Contacts")); ++i)
        XSession::keys({QStringLiteral("Down")});
    QVERIFY(keyTree->currentItem() && keyTree->currentItem()->text(0) == QLatin1String("Contacts"));
    XSession::keys({QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(currentCaption(), QStringLiteral("Contacts"), 5000);
    settle(main);
    shot(QStringLiteral("07h-second-catalog-by-keyboard"));

    // The catalog opened from the tree.
    QTreeWidget *tree = main->tviewData();
    QTreeWidgetItem *contacts = catalogNode(tree, QStringLiteral("Contacts"));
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

    // Scrolled down the page with the wheel and four rows selected with the keyboard, the next
    // page still shows from its first row, that row alone selected, going on in the sort; the
    // previous page comes back the same way.
    ucDataGrid *pages = list->ucGridObject();
    const QPoint inTheRows = XSession::centreOf(grid->viewport());
    for (int notch = 0; notch < 10; ++notch)
        XSession::click(inTheRows, 5);
    QTRY_VERIFY2_WITH_TIMEOUT(grid->TopRow() > 10, qPrintable(QString::number(grid->TopRow())), 3000);
    XSession::click(cellPoint(grid, grid->TopRow() + 1, nameCol));
    XSession::keys({QStringLiteral("shift+Down"), QStringLiteral("shift+Down"), QStringLiteral("shift+Down")});
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(15), 4, 3000);
    shot(QStringLiteral("12-turn-1-rows-selected-down-the-page"));
    const QString lastCityOfPage1 = grid->TextMatrix(grid->Rows() - 1, cityCol);
    const QList<int> page1 = [grid] {
        QList<int> ids;
        for (int row = 1; row < grid->Rows(); ++row)
            ids << std::abs(grid->RowData(row).toInt());
        return ids;
    }();
    XSession::click(XSession::centreOf(nextPage));
    QTRY_COMPARE_WITH_TIMEOUT(pages->pageShown(), 2, 5000);
    QCOMPARE(grid->Rows() - 1, contactCount - 100);
    QCOMPARE(grid->TopRow(), 1);
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(list->rowCount(15), 1);
    QVERIFY(grid->TextMatrix(1, cityCol) >= lastCityOfPage1);
    for (int row = 1; row < grid->Rows(); ++row)
        QVERIFY(!page1.contains(std::abs(grid->RowData(row).toInt())));
    QCOMPARE(main->statusPanelText(), QString::number(contactCount) + QStringLiteral(" records found. 50 records shown."));
    settle(main);
    shot(QStringLiteral("12-turn-2-next-page"));
    auto *previousPage = list->findChild<QPushButton *>(QStringLiteral("cmdPrevPage"));
    XSession::click(XSession::centreOf(previousPage));
    QTRY_COMPARE_WITH_TIMEOUT(pages->pageShown(), 1, 5000);
    QCOMPARE(grid->Rows() - 1, 100);
    QCOMPARE(grid->TopRow(), 1);
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(std::abs(grid->RowData(1).toInt()), page1.first());
    settle(main);
    shot(QStringLiteral("12-turn-3-previous-page"));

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

    // The record's calls, from its side menu: the related list's own button makes a new call
    // linked to the record, saved and closed with the bar's Save & Close.
    ucToolBar *commandBar = main->uctToolBar();
    ucCommandButton *callsButton = record->sideMenuButton(callsMenuID);
    QVERIFY(callsButton && callsButton->isVisible());
    XSession::click(XSession::centreOf(callsButton));
    QTRY_VERIFY_WITH_TIMEOUT(record->relatedList(callsMenuID) && record->relatedList(callsMenuID)->isVisible(), 3000);
    ucDataTable *calls = record->relatedList(callsMenuID);
    auto *newCall = calls->findChild<QPushButton *>(QStringLiteral("cmdNewSubRecord"));
    QVERIFY(newCall);
    QTRY_VERIFY_WITH_TIMEOUT(newCall->isVisible() && newCall->isEnabled(), 3000);
    settle(main);
    shot(QStringLiteral("14a-related-list"));
    XSession::click(XSession::centreOf(newCall));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ucDataWindow *>(tabs->GetTabDataObject(0))
                                 && tabs->GetTabDataObject(0) != record,
                             5000);
    auto *call = qobject_cast<ucDataWindow *>(tabs->GetTabDataObject(0));
    QCOMPARE(call->currentTask(), 5);
    auto *subjectEditor = dynamic_cast<FieldEditor *>(call->panelItem(builder.fieldID(QStringLiteral("KT_Calls.KC_Subject"))));
    QVERIFY(subjectEditor);
    typeInto(subjectEditor->findChild<QLineEdit *>(), QStringLiteral("First visit"));
    // Its contact, chosen again from the guide list: emptied, the field lists every contact; a
    // click on an entry selects it and leaves the text as it is, a double click takes it.
    auto *contactEditor = dynamic_cast<FieldEditor *>(call->panelItem(builder.fieldID(QStringLiteral("KT_Calls.KC_Contact"))));
    QVERIFY(contactEditor);
    auto *contactText = contactEditor->findChild<QLineEdit *>(QStringLiteral("txtSmallText"));
    auto *guide = contactEditor->findChild<QListWidget *>(QStringLiteral("lstGuide"));
    QVERIFY(contactText && guide);
    QCOMPARE(contactText->text(), QStringLiteral("Ada Walker"));
    typeInto(contactText, QString());
    QTRY_VERIFY_WITH_TIMEOUT(guide->isVisible() && guide->count() == contactCount, 5000);
    const QList<QListWidgetItem *> adas = guide->findItems(QStringLiteral("Ada Walker"), Qt::MatchExactly);
    QCOMPARE(adas.size(), 1);
    QListWidgetItem *ada = adas.first();
    QListWidgetItem *other = guide->item(guide->row(ada) + 1 < guide->count() ? guide->row(ada) + 1 : guide->row(ada) - 1);
    guide->scrollToItem(ada);
    settle(main);
    const auto entryPoint = [guide](QListWidgetItem *item) {
        return guide->viewport()->mapToGlobal(guide->visualItemRect(item).center());
    };
    XSession::click(entryPoint(other));
    QTRY_COMPARE_WITH_TIMEOUT(guide->currentItem(), other, 3000);
    QVERIFY(guide->isVisible());
    QCOMPARE(contactText->text(), QString());
    shot(QStringLiteral("14b1-guide-entry-selected"));
    XSession::doubleClick(entryPoint(ada));
    QTRY_VERIFY_WITH_TIMEOUT(!guide->isVisible(), 3000);
    QCOMPARE(contactText->text(), QStringLiteral("Ada Walker"));
    shot(QStringLiteral("14b2-guide-entry-taken"));
    QTRY_VERIFY_WITH_TIMEOUT(commandBar->button(tbSaveAndClose)->isEnabled(), 3000);
    settle(main);
    shot(QStringLiteral("14b-new-related-call"));
    XSession::click(XSession::centreOf(commandBar->button(tbSaveAndClose)));
    QTRY_COMPARE_WITH_TIMEOUT(CatalogBuilder::value(QStringLiteral("SELECT KC_Contact FROM KT_Calls WHERE KC_Subject = 'First visit'")),
                              QString::number(recordID), 5000);
    // Back on the record's tab, its list shows the call.
    QTRY_VERIFY_WITH_TIMEOUT(tabs->GetTabDataObject(0) != call, 3000);
    if (tabs->GetTabDataObject(0) != record) {
        for (int i = 0; i < tabs->TabControl()->count(); ++i) {
            if (tabs->shownCaption(i) == QLatin1String("Ada Walker"))
                XSession::click(tabs->TabControl()->mapToGlobal(tabs->TabControl()->tabRect(i).center()));
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(tabs->GetTabDataObject(0), static_cast<QWidget *>(record), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(calls->rowCount(16), 1, 3000);
    settle(main);
    shot(QStringLiteral("14c-call-in-related-list"));

    // Back on the form page, the bar's Copy puts the record on the clipboard, its fields in form
    // order.
    XSession::click(XSession::centreOf(record->sideMenuButton(0)));
    QTRY_VERIFY_WITH_TIMEOUT(!calls->isVisible(), 3000);
    QApplication::clipboard()->setText(QStringLiteral("before the copy"));
    QToolButton *copyButton = commandBar->button(tbCopy);
    QTRY_VERIFY_WITH_TIMEOUT(copyButton->isVisible() && copyButton->isEnabled(), 3000);
    XSession::click(XSession::centreOf(copyButton));
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::clipboard()->text().contains(QStringLiteral("Ada Walker")), 3000);
    const QString copied = QApplication::clipboard()->text();
    const QString city = CatalogBuilder::value(QStringLiteral("SELECT KC_City FROM KT_Contacts WHERE ID = %1").arg(recordID));
    QVERIFY2(copied.indexOf(city) > copied.indexOf(QStringLiteral("Ada Walker")), qPrintable(copied));
    settle(main);
    shot(QStringLiteral("14d-record-copied"));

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

    // A contact named as markup, as another user may have typed it: its record opens from the
    // list and shows the name as typed in its tab and its title (read as rich text, the name
    // would read /dev/zero without end), and the walk goes on.
    const QString markupName = QStringLiteral("<img src=/dev/zero>");
    const int markupID = std::abs(grid->RowData(1).toInt());
    QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Contacts SET KC_Name = '%1' WHERE ID = %2").arg(markupName).arg(markupID)},
                                nullptr));
    XSession::doubleClick(cellPoint(grid, 1, nameCol));
    QTRY_COMPARE_WITH_TIMEOUT(currentCaption(), markupName, 5000);
    auto *markupRecord = qobject_cast<ucDataWindow *>(tabs->GetTabDataObject(0));
    QVERIFY(markupRecord);
    auto *markupTitle = markupRecord->findChild<QLabel *>(QStringLiteral("lblTopHeader2"));
    QVERIFY(markupTitle);
    QTRY_VERIFY_WITH_TIMEOUT(markupTitle->isVisible(), 3000);
    QCOMPARE(markupTitle->textFormat(), Qt::PlainText);
    QCOMPARE(markupTitle->text(), markupName);
    settle(main);
    shot(QStringLiteral("16b-record-named-as-markup"));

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

void tst_app_xwalk::desktopRoad()
{
    if (!isOwnProcessRun()) {
        // A desktop without programs of its own: nothing names a viewer of PDF files.
        const QTemporaryDir noPrograms;
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("XDG_DATA_DIRS"), noPrograms.path());
        extra.insert(QStringLiteral("XDG_CONFIG_DIRS"), noPrograms.path());
        runOnOwnServer(extra, !qEnvironmentVariableIsSet(noWindowManagerVariable));
        return;
    }
    ProgramEnd end;
    GuiPrompt::install();
    startOnANewDatabase();
    QVERIFY(bLoginSucceeded());
    frmMain *main = loadedMainWindow();
    QVERIFY(main && main->isVisible());
    waitForTheSplash();

    // Contacts with a date, and a red label on the form over the name's field, behind it.
    QString error;
    CatalogBuilder builder(&error);
    QVERIFY2(addContacts(builder, true, &error), qPrintable(error));
    const int catalogID = builder.catalogID(QStringLiteral("KT_Contacts"));
    QVERIFY2(CatalogBuilder::run({QStringLiteral("INSERT INTO KS_sysDesignObjects (desObjectType, desObjectID, desTableID, "
                                                 "displayLocation, isVisible, labelText, itemPosX, itemPosY, totWidth, "
                                                 "totHeight, formTabName, formTabOrder, backColor, foreColor, borderWidth) "
                                                 "VALUES (26, 0, %1, 1, 1, 'Note', 1500, 0, 1500, 600, 'General', 1, 255, 0, 1)")
                                      .arg(catalogID),
                                  QStringLiteral("INSERT INTO KS_sysReportDesigns (reportName, repTableID, repType, "
                                                 "repDeviceName, repPaperCode, repMarginLeft, repMarginRight, repMarginTop, "
                                                 "repMarginBottom, repLabelWidth, repLabelHeight, repLabelRows, repLabelCols) "
                                                 "VALUES ('Contact labels', %1, 1, 'PDF', 9, 1000, 1000, 1000, 1000, 7000, "
                                                 "3500, 7, 2)")
                                      .arg(catalogID)},
                                 &error),
             qPrintable(error));
    QVERIFY2(builder.reloadModel({QStringLiteral("KT_Contacts")}), qPrintable(error));
    // Made after the logon: the rights the logon would have resolved for the administrator.
    builder.grantAll({QStringLiteral("KT_Contacts")});
    builder.catalog(QStringLiteral("KT_Contacts"))->authExportAnyUser = true;
    builder.catalog(QStringLiteral("KT_Contacts"))->authExportOwner = true;
    const int nameID = builder.fieldID(QStringLiteral("KT_Contacts.KC_Name"));
    const int metID = builder.fieldID(QStringLiteral("KT_Contacts.KC_Met"));
    const int cityID = builder.fieldID(QStringLiteral("KT_Contacts.KC_City"));
    main->ReloadTreeView();
    QTreeWidget *tree = main->tviewData();
    QTreeWidgetItem *contacts = catalogNode(tree, QStringLiteral("Contacts"));
    QVERIFY(contacts);
    ucTabControl *tabs = main->tbDataBrowser();
    XSession::click(tree->viewport()->mapToGlobal(tree->visualItemRect(contacts).center()));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ucDataTable *>(tabs->GetTabDataObject(0)), 5000);
    auto *list = qobject_cast<ucDataTable *>(tabs->GetTabDataObject(0));
    FlexGrid *grid = list->gridControl();
    QTRY_VERIFY_WITH_TIMEOUT(grid->Rows() > 1, 5000);
    const int nameCol = columnOf(grid, nameID);

    // ---- the calendar -----------------------------------------------------------------------
    currentUser().prefNewWinForNewDW = false;
    const int recordID = std::abs(grid->RowData(1).toInt());
    XSession::doubleClick(cellPoint(grid, 1, nameCol));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ucDataWindow *>(tabs->GetTabDataObject(0)), 5000);
    auto *record = qobject_cast<ucDataWindow *>(tabs->GetTabDataObject(0));
    auto *met = dynamic_cast<ucDateBox *>(record->panelItem(metID));
    auto *city = dynamic_cast<FieldEditor *>(record->panelItem(cityID));
    QVERIFY(met && city);
    settle(main);
    XSession::click(XSession::centreOf(met->editBox()));
    QCalendarWidget *calendar = met->calendar();
    QTRY_VERIFY_WITH_TIMEOUT(calendar->isVisible(), 3000);
    // The whole month shows, the Sunday column and the next-month arrow with it.
    QTRY_VERIFY_WITH_TIMEOUT(shownWithin(calendar), 3000);
    QVERIFY(shownWhole(calendar));
    auto *nextMonth = calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_nextmonth"));
    QVERIFY(nextMonth && shownWhole(nextMonth));
    shot(QStringLiteral("30-calendar-open"));
    int sunday = 0;
    const QModelIndex sundayCell = dayCell(calendar, Qt::Sunday, &sunday);
    QVERIFY(sundayCell.isValid());
    const int shownYear = calendar->yearShown();
    const int shownMonth = calendar->monthShown();
    XSession::click(cellOnScreen(calendar, sundayCell));
    QTRY_VERIFY_WITH_TIMEOUT(calendar->isHidden(), 3000);
    const QDate pickedSunday(shownYear, shownMonth, sunday);
    QCOMPARE(pickedSunday.dayOfWeek(), 7);
    QCOMPARE(met->currentValue(), pickedSunday.toString(QStringLiteral("yyyyMMdd")));
    QVERIFY(met->editBox()->hasFocus());
    shot(QStringLiteral("31-calendar-sunday-picked"));

    // Another year: the year is typed into the calendar, which stays open, then a day picked.
    XSession::keys({QStringLiteral("Tab")});
    QTRY_VERIFY_WITH_TIMEOUT(!met->editBox()->hasFocus(), 3000);
    XSession::click(XSession::centreOf(met->editBox()));
    QTRY_VERIFY_WITH_TIMEOUT(calendar->isVisible(), 3000);
    QCOMPARE(calendar->selectedDate(), pickedSunday);
    auto *yearButton = calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_yearbutton"));
    QVERIFY(yearButton);
    XSession::click(XSession::centreOf(yearButton));
    auto *yearBox = calendar->findChild<QAbstractSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
    QTRY_VERIFY_WITH_TIMEOUT(yearBox && yearBox->isVisible(), 3000);
    QVERIFY(calendar->isVisible());
    const int otherYear = shownYear + 3;
    XSession::keys({QStringLiteral("ctrl+a")});
    XSession::type(QString::number(otherYear));
    XSession::keys({QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(calendar->yearShown(), otherYear, 3000);
    QVERIFY(calendar->isVisible());
    shot(QStringLiteral("32-calendar-other-year"));
    int tuesday = 0;
    const QModelIndex tuesdayCell = dayCell(calendar, Qt::Tuesday, &tuesday);
    QVERIFY(tuesdayCell.isValid());
    XSession::click(cellOnScreen(calendar, tuesdayCell));
    QTRY_VERIFY_WITH_TIMEOUT(calendar->isHidden(), 3000);
    QCOMPARE(met->currentValue(), QDate(otherYear, calendar->monthShown(), tuesday).toString(QStringLiteral("yyyyMMdd")));

    // A click outside the open calendar closes it and reaches no field under the pointer.
    XSession::keys({QStringLiteral("Tab")});
    XSession::click(XSession::centreOf(met->editBox()));
    QTRY_VERIFY_WITH_TIMEOUT(calendar->isVisible(), 3000);
    QLineEdit *cityBox = city->findChild<QLineEdit *>();
    QVERIFY(cityBox);
    const QPoint cityPoint = cityBox->mapToGlobal(QPoint(cityBox->width() - 6, cityBox->height() / 2));
    QVERIFY(!QRect(calendar->mapToGlobal(QPoint(0, 0)), calendar->size()).contains(cityPoint));
    XSession::click(cityPoint);
    QTRY_VERIFY_WITH_TIMEOUT(calendar->isHidden(), 3000);
    QVERIFY(!cityBox->hasFocus());
    QVERIFY(met->editBox()->hasFocus());
    // Saved with the calendar open: it closes.
    XSession::keys({QStringLiteral("Tab")});
    XSession::click(XSession::centreOf(met->editBox()));
    QTRY_VERIFY_WITH_TIMEOUT(calendar->isVisible(), 3000);
    XSession::keys({QStringLiteral("ctrl+s")});
    QTRY_COMPARE_WITH_TIMEOUT(CatalogBuilder::value(QStringLiteral("SELECT KC_Met FROM KT_Contacts WHERE ID = %1").arg(recordID)),
                              QDate(otherYear, calendar->monthShown(), tuesday).toString(QStringLiteral("yyyyMMdd")), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(calendar->isHidden(), 3000);
    settle(main);
    shot(QStringLiteral("33-calendar-closed-on-save"));
    clickMenuItem(main, main->mnuRecords(), QStringLiteral("mnuRecClose"));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ucDataTable *>(tabs->GetTabDataObject(0)), 5000);

    // ---- Print Settings over the separate record window --------------------------------------
    currentUser().prefNewWinForNewDW = true;
    XSession::doubleClick(cellPoint(grid, 2, nameCol));
    QTRY_VERIFY_WITH_TIMEOUT(!openDataWindowForms().isEmpty(), 5000);
    auto *separate = dynamic_cast<frmDataWindow *>(openDataWindowForms().first());
    QVERIFY(separate);
    settle(separate);
    QTRY_VERIFY_WITH_TIMEOUT(shownWithin(separate), 3000);
    bool printShown = false;
    bool recordStayed = false;
    QWidget *printOwner = nullptr;
    QString printTold;
    drive({{titled(QStringLiteral("Print Settings")), [&](QWidget *dialog) {
                settle(dialog);
                QTest::qWait(400);
                printShown = shownWithin(dialog);
                printOwner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
                // What the dialog leaves of the record window is still in sight: nothing came
                // between them. A loaded machine's window manager may take a moment to restack.
                QElapsedTimer waited;
                waited.start();
                while (!(recordStayed = shownBeside(separate, dialog->frameGeometry())) && waited.elapsed() < 3000)
                    QTest::qWait(100);
                shot(QStringLiteral("35-print-settings-over-record-window"));
                auto *landscape = dialog->findChild<QWidget *>(QStringLiteral("rdOrientation1"));
                QVERIFY(landscape && landscape->isVisible());
                XSession::click(XSession::centreOf(landscape));
                QTRY_VERIFY_WITH_TIMEOUT(dialog->findChild<QRadioButton *>(QStringLiteral("rdOrientation1"))->isChecked(), 3000);
                clickButton(dialog, "cmdPrint");
            }},
           {titled(QStringLiteral("Print")), [&](QWidget *box) {
                settle(box);
                for (const QLabel *label : box->findChildren<QLabel *>()) {
                    if (label->text().contains(QLatin1String("The print was written to the file:")))
                        printTold = label->text();
                }
                shot(QStringLiteral("35a-print-written-to-a-file"));
                clickButton(box, "cmdOK");
            }}});
    QToolButton *print = separate->findChild<QToolButton *>(QStringLiteral("cmdPrint"));
    QVERIFY(print && print->isVisible() && print->isEnabled());
    shot(QStringLiteral("34-separate-record-window"));
    XSession::click(XSession::centreOf(print));
    QTRY_VERIFY_WITH_TIMEOUT(printShown, 5000);
    QCOMPARE(printOwner, static_cast<QWidget *>(separate));
    QVERIFY2(recordStayed, "the record window went under another window when Print Settings opened");
    QTRY_VERIFY2_WITH_TIMEOUT(!printTold.isEmpty(), "nothing said where the print went, which no viewer opened", 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 3000);
    const QString printedFile = printTold.section(QLatin1Char('\n'), -1).trimmed();
    QVERIFY2(QFileInfo(printedFile).isFile(), qPrintable(printTold));
    QVERIFY2(printedFile.startsWith(QDir::homePath() + QStringLiteral("/Documents/Quorvel/prints/")), qPrintable(printedFile));
    QProcess pdfInfo;
    pdfInfo.start(QStringLiteral("pdfinfo"), {printedFile});
    QVERIFY(pdfInfo.waitForFinished(30000));
    const QRegularExpressionMatch pageSize = QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts"))
                                                 .match(QString::fromUtf8(pdfInfo.readAllStandardOutput()));
    QVERIFY(pageSize.hasMatch());
    QVERIFY2(pageSize.captured(1).toDouble() > pageSize.captured(2).toDouble(), qPrintable(pageSize.captured(0)));
    // A click into the main window's list, under the record window's place, picks a row there;
    // the record window, which the main window owns, stays over it.
    const QRect recordFrame = separate->frameGeometry();
    const QPoint listPoint(recordFrame.right() + 30, cellPoint(grid, 3, nameCol).y());
    QVERIFY(grid->viewport()->rect().contains(grid->viewport()->mapFromGlobal(listPoint)));
    XSession::click(listPoint);
    QTRY_VERIFY_WITH_TIMEOUT(main->isActiveWindow(), 3000);
    QTest::qWait(400);
    shot(QStringLiteral("35b-record-window-over-its-owner"));
    QVERIFY2(shownWithin(separate), "the record window went under the main window that owns it");
    separate->close();
    QTRY_VERIFY_WITH_TIMEOUT(openDataWindowForms().isEmpty(), 3000);

    // ---- the form designer: the label brought in front of the name's field -------------------
    bool designerDone = false;
    QColor behind;
    QColor inFront;
    drive({{[](QWidget *window) { return qobject_cast<frmDBFormDesigner *>(window) != nullptr; },
            [&](QWidget *window) {
                auto *designer = qobject_cast<frmDBFormDesigner *>(window);
                settle(designer);
                QTest::qWait(300);
                ucItemPanel *canvas = designer->canvas();
                // The overlap of label (1500..3000, 0..600) and field (300..4800, 300..675).
                const QPoint overlap = canvasPoint(canvas, 2700, 480);
                // The label picked by its free top strip, then moved by the button: the colour
                // the screen shows where it covers the field.
                const auto stack = [&](const char *command, const QString &picture, QColor *colour) {
                    XSession::click(canvasPoint(canvas, 2250, 120));
                    QTRY_VERIFY_WITH_TIMEOUT(canvas->SelectedObject()
                                                 && canvas->DesignObjectByID(canvas->selectedItemID)->desObjectType == 26,
                                             3000);
                    clickButton(designer, command);
                    QTest::qWait(300);
                    shot(picture);
                    *colour = XSession::screen().pixelColor(overlap);
                };
                stack("cmdItemToBack", QStringLiteral("36-form-designer-label-behind"), &behind);
                stack("cmdItemToTop", QStringLiteral("37-form-designer-label-in-front"), &inFront);
                drive({{titled(QStringLiteral("Report Changed")), [](QWidget *box) {
                            settle(box);
                            clickButton(box, "cmdNo");
                        }}});
                designerDone = true;
                designer->close();
            }}});
    XSession::click(tree->viewport()->mapToGlobal(tree->visualItemRect(contacts).center()), 3);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu *>(QApplication::activePopupWidget()), 3000);
    auto *treeMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *formDesigner = nullptr;
    for (QAction *item : treeMenu->actions()) {
        if (item->objectName() == QLatin1String("mnuTvCatDesignForm"))
            formDesigner = item;
    }
    QVERIFY(formDesigner && formDesigner->isEnabled());
    QTest::qWait(200);
    XSession::click(treeMenu->mapToGlobal(treeMenu->actionGeometry(formDesigner).center()));
    QTRY_VERIFY_WITH_TIMEOUT(designerDone, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 5000);
    const QColor red(255, 0, 0);
    QVERIFY2(!QvTest::nearColour(behind, red, 40), qPrintable(behind.name()));
    QVERIFY2(QvTest::nearColour(inFront, red, 40), qPrintable(inFront.name()));

    // ---- the report designer: a field placed from the palette where the user clicks ----------
    const int templateID = CatalogBuilder::value(QStringLiteral("SELECT ID FROM KS_sysReportDesigns WHERE reportName = 'Contact labels'")).toInt();
    QVERIFY(templateID > 0 && reportDesignerOpener());
    QPoint clicked;
    QPoint placedAt;
    int placedKind = 0;
    drive({{[](QWidget *window) { return qobject_cast<frmDBReportDesigner *>(window) != nullptr; },
            [&](QWidget *window) {
                auto *designer = qobject_cast<frmDBReportDesigner *>(window);
                settle(designer);
                QTest::qWait(400);
                auto *palette = designer->findChild<QTreeWidget *>(QStringLiteral("tvFields"));
                QVERIFY(palette);
                const QList<QTreeWidgetItem *> names = palette->findItems(QStringLiteral("Name"), Qt::MatchExactly | Qt::MatchRecursive);
                QVERIFY(!names.isEmpty());
                palette->scrollToItem(names.first());
                XSession::click(palette->viewport()->mapToGlobal(palette->visualItemRect(names.first()).center()));
                ucItemPanel *canvas = designer->canvas();
                QTRY_VERIFY_WITH_TIMEOUT(canvas->isDragging(), 3000);
                clicked = canvas->mapToGlobal(QPoint(canvas->width() / 2, canvas->height() / 3));
                XSession::moveTo(clicked - QPoint(20, 10));
                XSession::moveTo(clicked);
                shot(QStringLiteral("38-report-designer-field-follows"));
                XSession::click(clicked);
                QTRY_VERIFY_WITH_TIMEOUT(!canvas->isDragging(), 3000);
                canvas->SaveAllObjectPositions();
                for (const dbDesObject *item : designer->curSection->clItems) {
                    if (item->desObjectType == 86) {
                        placedKind = item->desObjectType;
                        if (ucItemImage *image = canvas->SelectedObject())
                            placedAt = canvas->mapToGlobal(QPoint(TwipsToPixels(image->Left()), TwipsToPixels(image->Top())));
                    }
                }
                settle(designer);
                shot(QStringLiteral("39-report-designer-field-placed"));
                // A position box that holds no number keeps it, red with the record form's
                // warning, and moves nothing.
                QLineEdit *xBox = designer->positionBox(0);
                const double left = canvas->SelectedObject() ? canvas->SelectedObject()->Left() : -1;
                XSession::click(XSession::centreOf(xBox));
                XSession::keys({QStringLiteral("ctrl+a")});
                XSession::type(QStringLiteral("2 cm"));
                XSession::keys({QStringLiteral("Return")});
                QTRY_COMPARE_WITH_TIMEOUT(xBox->toolTip(), QStringLiteral("Invalid numeric!"), 3000);
                QCOMPARE(xBox->text(), QStringLiteral("2 cm"));
                QVERIFY(canvas->SelectedObject() && canvas->SelectedObject()->Left() == left);
                shot(QStringLiteral("39b-report-designer-box-refused"));
                drive({{[](QWidget *box) { return box->findChild<QPushButton *>(QStringLiteral("cmdNo")) != nullptr; },
                        [](QWidget *box) {
                            settle(box);
                            clickButton(box, "cmdNo");
                        }}});
                designer->close();
            }}});
    QTimer::singleShot(0, main, [main, templateID] { reportDesignerOpener()(templateID, main); });
    QTRY_VERIFY_WITH_TIMEOUT(placedKind == 86, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 5000);
    // The item hangs on the pointer 100 twips inside its corner.
    const QPoint grab(TwipsToPixels(100), TwipsToPixels(100));
    QVERIFY2((placedAt - (clicked - grab)).manhattanLength() <= 3,
             qPrintable(QStringLiteral("placed at %1,%2, clicked at %3,%4")
                            .arg(placedAt.x()).arg(placedAt.y()).arg(clicked.x()).arg(clicked.y())));

    // ---- the close button on a desktop without a tray ends the program -----------------------
    if (qEnvironmentVariableIsSet(noWindowManagerVariable)) {
        // Without a window manager there is no close button: Exit ends the walk.
        ShutdownApplication();
        return;
    }
    QVERIFY(currentUser().prefMinToTrayOnExit);
    settle(main);
    main->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(main->isActiveWindow(), 3000);
    QEventLoop loop;
    QTimer::singleShot(0, main, [] { XSession::keys({QStringLiteral("alt+F4")}); });
    QTimer::singleShot(20000, &loop, [&loop] { loop.exit(99); });
    QCOMPARE(loop.exec(), 0);
    QVERIFY(!bAppRunning());
}

QV_TEST_MAIN(tst_app_xwalk)
#include "tst_app_xwalk.moc"
