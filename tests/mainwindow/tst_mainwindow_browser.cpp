// The main window for a logged-on user: its placement and layout, the splitter, the desktop
// page, the catalog tree, the data browser's tabs with real record lists and record-window
// doubles, the change propagation, the deferred commands and the close paths, driven through
// the real widgets.

#include "../records/ContactsFixture.h"
#include "DataWindowDoubles.h"
#include "EmptyDatabase.h"
#include "PromptResponder.h"
#include "ShownMainWindow.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include <QDialog>

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/BalloonNotifier.h"
#include "ui/DesktopNotices.h"
#include "common/OneTimeTip.h"
#include "common/PopupCommand.h"
#include "common/PromptInterface.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "data/query/dbView.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucTaskPanel.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/ShellOpener.h"
#include "ui/ControlEnvironment.h"
#include "ui/ImageStore.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Installs itself as the process-wide opener for as long as it lives, so a click on a link is
// noted instead of starting a browser. It answers true, so the caller takes the page as opened.
class RecordingShellOpener : public ShellOpener
{
public:
    RecordingShellOpener() { setShellOpener(this); }
    ~RecordingShellOpener() override { setShellOpener(nullptr); }
    bool openUrl(const QUrl &url, QObject *) override
    {
        opened << url.toString();
        return true;
    }
    QStringList opened;
};

// Ctrl held or not, for the opens.
struct CtrlKey {
    // Answers for key 17, Ctrl, and reports other keys as not held. The hook is process-wide and
    // keeps a copy of `held`, so it does not depend on this object's memory.
    explicit CtrlKey(bool held)
    {
        setKeyPressedHook([held](int key) { return key == 17 && held; });
    }
    // Removes the hook and does not bring back an earlier one, so two of these must not be nested:
    // the end of the inner one would also end the outer one.
    ~CtrlKey() { setKeyPressedHook({}); }
};

// A window of the layout's test size, shown.
using QvTest::shownWindow;

// Gives the captions in strip order as they are shown, so a doubled ampersand and the " *" of a
// modified record are part of the compared text.
QStringList captions(const frmMain &window)
{
    QStringList result;
    for (int i = 0; i < window.tbDataBrowser()->tabCount(); ++i)
        result << window.tbDataBrowser()->shownCaption(i);
    return result;
}

// Lists a node before its children, top to bottom, so comparing two positions in the result
// compares the places of the nodes in the unfolded tree.
QStringList treeKeys(const QTreeWidget *tree)
{
    QStringList keys;
    // A std::function, because the lambda calls itself through the captured name, which a plain
    // `auto` lambda could not do.
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *node) {
        keys << node->data(0, Qt::UserRole).toString();
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return keys;
}

// Equal within the rounding of twips to whole pixels.
bool nearTwips(const QRect &a, const QRect &b)
{
    // One pixel is 15 twips, so a difference of up to 14 is rounding: 3000 and 3014 count as
    // equal, 3000 and 3015 do not.
    return qAbs(a.left() - b.left()) < 15 && qAbs(a.top() - b.top()) < 15 && qAbs(a.width() - b.width()) < 15
           && qAbs(a.height() - b.height()) < 15;
}

using QvTest::nearColour;

} // namespace

class tst_mainwindow_browser : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash, as the tests and the fixture append names to it directly.
    QString m_dataRoot;
    // Declared after the temporary folder and therefore destroyed before it, while the database
    // files still exist.
    std::unique_ptr<ContactsFixture> m_contacts;

    // Builds the database once and then sets the shared state anew at each call: the user, the
    // rights and which catalogs the tree shows. A test that hides a catalog therefore cannot
    // change the tree of the next test that calls this.
    ContactsFixture &contacts()
    {
        if (!m_contacts) {
            m_contacts = std::make_unique<ContactsFixture>();
            if (!m_contacts->build(QStringLiteral("sqlite"), m_dataRoot)) {
                m_contacts.reset();
                qFatal("The contacts fixture could not be built.");
            }
        }
        setCurrentUser(&m_contacts->ann);
        m_contacts->grantAll();
        for (dbTable *table : allTablesByID())
            table->optDisplayOnDesktop = table->tableType == 1;
        return *m_contacts;
    }

private slots:
    // Prepares what the process needs once: the folder for the databases, the global tables, the
    // date order and the icons. The icon stores are filled by hand here, and the tree test relies
    // on that when it checks that its root node has an icon.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        setAppRunning(true);
        FillGlobalTables();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        for (const char *icon : {"folderoff", "folderontv", "viewglobal", "viewprivate", "browse", "xicon14",
                                     "xicon14-disabled", "save1", "settings", "dtmenu", "brasquin"})
            imgIconStore16px().setImage(QLatin1String(icon), QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
        imgIconStore32px().setImage(QStringLiteral("question-left"), QPixmap(QStringLiteral(":/icons/32/question-left.png")));
    }

    // Puts the process-wide state back to its defaults. The record doubles share one log, so
    // entries of an earlier test would otherwise show up in a later comparison. Preferences of the
    // shared account are not reset here; tests that change them put them back themselves.
    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
        environmentValues() = EnvironmentValues();
        DataWindowDouble::sharedLog().clear();
        setDataWindowFactory({});
        setDataWindowFormFactory({});
        openDataWindowForms().clear();
        setKeyPressedHook({});
        setActiveFormHook({});
    }

    // ---- placement and layout ----------------------------------------------------------------

    void placementRaisedToItsBounds_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("expectedLeft");
        // Stored values are twips: 5000 / 15 = 333 pixels is raised to the least width of 600, and
        // the height of 3000 / 15 = 200 to 400. The left edge, 1500 / 15 = 100, is kept.
        QTest::newRow("narrow") << 1500 << 5000 << false << QSize(600, 400) << 100;
        // A left edge of -200 pixels is moved to 0, while the width of 12000 / 15 = 800 pixels is
        // wide enough to stay.
        QTest::newRow("negative left") << -3000 << 12000 << false << QSize(800, 400) << 0;
        // For this row the test checks the window state alone; its size and left edge are not
        // compared.
        QTest::newRow("maximised") << 300 << 12000 << true << QSize(800, 400) << 20;
    }

    // The stored placement has to be complete before the window is made, as the constructor
    // applies it. The window is not shown here, so the checks see what the constructor set.
    void placementRaisedToItsBounds()
    {
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(bool, maximised);
        QFETCH(QSize, size);
        QFETCH(int, expectedLeft);
        EnvironmentValues &env = environmentValues();
        env.initFormPosX = left;
        env.initFormPosY = 0;
        env.initFormWidth = width;
        env.initFormHeight = 3000;
        env.initFormMaximized = maximised;
        frmMain window(false);
        QCOMPARE(window.isMaximized() || window.windowState().testFlag(Qt::WindowMaximized), maximised);
        if (!maximised) {
            QCOMPARE(window.size(), size);
            QCOMPARE(window.pos().x(), expectedLeft);
        }
    }

    void placementOnNoScreenIsCentred()
    {
        EnvironmentValues &env = environmentValues();
        // 900000 twips are 60000 pixels, beyond any ordinary screen, while the size of 600 by 400
        // pixels is acceptable. So it is the position alone that has to be replaced.
        env.initFormPosX = 900000;
        env.initFormPosY = 900000;
        env.initFormWidth = 9000;
        env.initFormHeight = 6000;
        frmMain window(false);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Two pixels of play, because the centre of a rectangle with an even width falls between
        // two pixels and is rounded.
        QVERIFY(qAbs(window.geometry().center().x() - area.center().x()) <= 2);
    }

    // Two rules share one deferred step: a window that is too small returns to 600 by 400, and a
    // burst of resizes leads to a single layout once it is over. Both need the event loop, hence
    // the waits.
    void resizeSnapsBackAndIsDebounced()
    {
        auto window = shownWindow();
        window->resize(7000 / 15, 5000 / 15);
        QTRY_COMPARE_WITH_TIMEOUT(window->size(), QSize(600, 400), 1000);
        // Lets a layout still pending from the snap back run first; otherwise it would be counted
        // with the burst below.
        QTest::qWait(120);
        const int before = window->arrangeCount();
        for (int i = 0; i < 10; ++i)
            window->resize(900 + i * 5, 600);
        // The ten resizes ran without returning to the event loop, so the layout may not have run
        // yet. The next checks expect one layout after the burst and, 100 ms later, still no
        // second one.
        QCOMPARE(window->arrangeCount(), before);
        QTRY_COMPARE_WITH_TIMEOUT(window->arrangeCount(), before + 1, 1000);
        QTest::qWait(100);
        QCOMPARE(window->arrangeCount(), before + 1);
        // The layout also stores the size in twips. The last resize of the burst was to 945
        // pixels, which makes 14175.
        QCOMPARE(environmentValues().initFormWidth, window->width() * 15);
    }

    // The stored width is the one to return to from the maximised state. If a layout wrote the
    // maximised width over it, the next start would have no normal size left.
    void maximisedKeepsTheNormalPlacement()
    {
        auto window = shownWindow();
        const int savedWidth = environmentValues().initFormWidth;
        window->showMaximized();
        window->ArrangeMainWindow();
        QCOMPARE(environmentValues().initFormWidth, savedWidth);
    }

    // The account is a local variable that setCurrentUser binds without copying, so changing its
    // preference between the rounds takes effect, and it must be unbound before the test returns.
    void minimisingFollowsThePreference()
    {
        dbUser user;
        setCurrentUser(&user);
        for (bool toTray : {true, false}) {
            user.prefMinToTrayOnMinimize = toTray;
            auto window = shownWindow();
            window->showMinimized();
            QTest::qWait(20);
            // The preference alone is not enough: on a platform without a tray, as offscreen, the
            // window must not rest in a tray from which nobody could bring it back.
            if (toTray && QSystemTrayIcon::isSystemTrayAvailable())
                QVERIFY(window->restingInTray());
            else
                QVERIFY(!window->restingInTray());
        }
        ResetCurrentUser();
    }

    // The numbers are twips. A negative tree width means hidden and keeps the width for later. The
    // heights of 0 are fillers, since they depend on the window; the test works them out from the
    // layout height instead.
    void arrangeMainWindow_data()
    {
        QTest::addColumn<int>("treeWidth");
        QTest::addColumn<QRect>("browser");
        QTest::addColumn<QRect>("dragger");
        QTest::addColumn<bool>("treeShown");
        // W 19500, H = central height + 1140.
        QTest::newRow("tree shown") << 3000 << QRect(3225, 660, 19500 - 150 - 3000 - 75 - 250, 0)
                                    << QRect(3150, 660 + 375, 75, 0) << true;
        // Without the tree the browser starts right after the bar, 150 + 75 = 225, and gets 19500
        // - 150 - 75 - 250 = 19025 twips. With the tree of 3000 it starts at 3225 and gets 16025.
        // The bar's top of 0 is not compared.
        QTest::newRow("tree hidden") << -3000 << QRect(225, 660, 19500 - 150 - 75 - 250, 0) << QRect(150, 0, 75, 0)
                                     << false;
    }

    void arrangeMainWindow()
    {
        QFETCH(int, treeWidth);
        QFETCH(QRect, browser);
        QFETCH(QRect, dragger);
        QFETCH(bool, treeShown);
        auto window = shownWindow();
        window->setTreePanelWidth(treeWidth);
        window->ArrangeMainWindow();
        const int H = window->layoutHeight();
        QCOMPARE(window->layoutWidth(), 19500);
        const QRect b = window->twipsGeometry(window->tbDataBrowser());
        QCOMPARE(b.left(), browser.left());
        QCOMPARE(b.top(), browser.top());
        // Left and top are whole pixels and compared exactly (3225 / 15 = 215). Widths and heights
        // may lose a fraction of a pixel: 16025 / 15 is 1068.3, so the widget can be 5 twips
        // narrower.
        QVERIFY(qAbs(b.width() - browser.width()) < 15);
        QVERIFY(qAbs(b.height() - (H - 2000)) < 15);
        QCOMPARE(window->fraTreePanel()->isVisible(), treeShown);
        const QRect d = window->twipsGeometry(window->picDragger());
        QCOMPARE(d.left(), dragger.left());
        QCOMPARE(d.width(), 75);
        if (treeShown) {
            QVERIFY(nearTwips(window->twipsGeometry(window->fraTreePanel()), QRect(150, 660, 3000, H - 2000)));
            QVERIFY(qAbs(d.top() - (660 + 380)) < 15);
        } else {
            // With the tree hidden the bar is what is left of it at the edge, and its colour makes
            // it findable.
            QVERIFY(nearColour(window->picDragger()->palette().color(QPalette::Window), QColor(140, 192, 255), 2));
        }
        QVERIFY(nearTwips(window->twipsGeometry(window->cmdHelp()), QRect(19500 - 800, 30, 600, 555)));
        const QRect icon = window->twipsGeometry(window->picDWicon());
        // The icon is placed from the browser's right edge, so it moves along when the tree is
        // hidden or the window widened.
        QVERIFY(qAbs(icon.left() - (b.left() + b.width() - 1100)) < 15);
        QCOMPARE(icon.size(), QSize(720, 720));
        QCOMPARE(window->cmdHelp()->toolTip(), QStringLiteral("Click here for Online Help & Training Videos"));
        if (!treeShown) {
            // The palette says which colour is asked for; the picture shows that it is painted and
            // nothing covers the bar. The tolerance is wider here, 20 instead of 2, because it
            // compares a drawn pixel.
            const QImage image = window->grab().toImage();
            const QPoint strip = window->picDragger()->mapTo(window.get(), window->picDragger()->rect().center());
            QVERIFY(nearColour(image.pixelColor(strip), QColor(140, 192, 255), 20));
        }
    }

    // The window may grow for a record but not shrink, and a maximised one is left alone. The
    // double needs no tab, as its required size is all that counts here.
    void enlargeGrowsOnlyASmallNormalWindow()
    {
        auto window = shownWindow(9000, 6000);
        DataWindowDouble record;
        record.requiredWidth = 9000;
        record.requiredHeight = 5000;
        window->EnlargeToDataWindowOnDemand(&record);
        // 12900 twips or 860 pixels, up from 600. The height becomes 7500 twips or 500 pixels, up
        // from 400.
        QCOMPARE(window->width() * 15, 3000 + 9000 + 900);
        QCOMPARE(window->height() * 15, 5000 + 2500);
        const QSize grown = window->size();
        record.requiredWidth = 1000;
        window->EnlargeToDataWindowOnDemand(&record);
        QCOMPARE(window->size(), grown);
        window->showMaximized();
        const QSize maximised = window->size();
        // 90000 twips would be 6000 pixels, so a missing check for the maximised state could not
        // go unnoticed.
        record.requiredWidth = 90000;
        window->EnlargeToDataWindowOnDemand(&record);
        QCOMPARE(window->size(), maximised);
    }

    // ---- splitter ----------------------------------------------------------------------------

    void splitterDrops_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("barLeft");
        QTest::addColumn<int>("width");
        // The tree's width is the bar's left edge less the margin of 150, kept between 2300 and
        // 4850. A bar at 2000 gives 1850, raised to 2300; one at 9000 gives 8850, cut to 4850; one
        // at 3650 gives 3500 unchanged.
        QTest::newRow("narrow drop") << 3000 << 2000 << 2300;
        QTest::newRow("far drop") << 3000 << 9000 << 4850;
        QTest::newRow("middle") << 3000 << 3650 << 3500;
        // A hidden tree needs a clear pull to return. At 250 the bar has hardly left its place at
        // 150 and the tree stays hidden with its width of 3000 remembered; at 400 it comes back at
        // the narrowest width.
        QTest::newRow("hidden, near the edge") << -3000 << 250 << -3000;
        QTest::newRow("hidden, brought back") << -3000 << 400 << 2300;
    }

    // The layout runs before the drop so that the bar and the tree stand where the starting width
    // puts them, as they would for a user.
    void splitterDrops()
    {
        QFETCH(int, start);
        QFETCH(int, barLeft);
        QFETCH(int, width);
        auto window = shownWindow();
        window->setTreePanelWidth(start);
        window->ArrangeMainWindow();
        window->DropDragger(barLeft);
        QCOMPARE(window->treePanelWidth(), width);
    }

    // Hiding turns the sign of the width round instead of setting it to 0, which is how the second
    // double click can restore exactly 3000.
    void splitterDoubleClickAndDrag()
    {
        auto window = shownWindow();
        window->setTreePanelWidth(3000);
        window->ArrangeMainWindow();
        QTest::mouseDClick(window->picDragger(), Qt::LeftButton);
        QCOMPARE(window->treePanelWidth(), -3000);
        QCOMPARE(window->picDragger()->toolTip(), QStringLiteral("Double click to restore catalog explorer"));
        QVERIFY(!window->fraTreePanel()->isVisible());
        QTest::mouseDClick(window->picDragger(), Qt::LeftButton);
        QCOMPARE(window->treePanelWidth(), 3000);
        QVERIFY(window->picDragger()->toolTip().isEmpty());
        QVERIFY(window->fraTreePanel()->isVisible());

        // Into the tree's leftmost 500 twips: the drag ends at the narrowest tree.
        window->DragDraggerOver(window->tviewData(), 300);
        QCOMPARE(window->treePanelWidth(), 2300);
        // Reaching this strip ends the drag by itself, without a release of the button, so the
        // dragging state must be cleared here too.
        QVERIFY(!window->isDragging());
        // Over a page beyond 5000 the bar stops at 5000.
        window->openDesktopPage();
        window->DragDraggerOver(window->fraDesktopPage(), 9000);
        // The limit applies while dragging already: 9000 is cut to 5000 twips, 333 pixels. A later
        // drop at that limit gives 5000 - 150 = 4850, the widest tree.
        QCOMPARE(window->picDragger()->x(), 5000 / 15);
        // A drop on the tab strip lays out again and keeps the width.
        window->DropDraggerOnTabStrip();
        QCOMPARE(window->treePanelWidth(), 2300);
        // The bar had been dragged to 5000; the layout brings it back to 2450, beside the
        // unchanged tree of 2300.
        QVERIFY(qAbs(window->twipsGeometry(window->picDragger()).left() - (2300 + 150)) < 15);
    }

    // Goes through real mouse events instead of the window's drag methods, so it also covers the
    // step from the pointer's position to the page below it.
    void splitterDragThroughTheMouse()
    {
        auto window = shownWindow();
        window->setTreePanelWidth(3000);
        window->ArrangeMainWindow();
        window->openDesktopPage();
        QWidget *bar = window->picDragger();
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 40));
        QVERIFY(window->isDragging());
        // During a drag the events go to the bar, even when the pointer is over the page. The
        // target is therefore given in the bar's coordinates and converted through global ones.
        const QPoint target = bar->mapFromGlobal(window->fraDesktopPage()->mapToGlobal(QPoint(100, 100)));
        QMouseEvent move(QEvent::MouseMove, target, bar->mapToGlobal(target), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
        // Read before the release, because the drop lays the window out again and moves the page.
        const int pageLeft = window->twipsGeometry(window->fraDesktopPage()).left();
        QTest::mouseRelease(bar, Qt::LeftButton, {}, target);
        QVERIFY(!window->isDragging());
        // The pointer was 100 pixels, or 1500 twips, into the page. With a page that starts at
        // 3225 the width would be 3225 + 1500 - 150 = 4575.
        QCOMPARE(window->treePanelWidth(), qMax(pageLeft + 1500 - 150, 2300));
    }

    // A drop is an action only where the bar may lie: released over the tree, the tool bar or
    // the status bar it leaves the width alone and the bar stays where it was dragged until the
    // next layout; over the desktop page it sets the width, over the tab strip it only lays out.
    void splitterDropTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("width");
        QTest::newRow("the tree") << "tree" << 3000;
        QTest::newRow("the tool bar") << "toolbar" << 3000;
        QTest::newRow("the status bar") << "statusbar" << 3000;
        QTest::newRow("the tab strip") << "strip" << 3000;
        // -1 is no width but tells the test that the drop is expected to change it; the value
        // itself is checked there.
        QTest::newRow("the desktop page") << "page" << -1;
    }

    void splitterDropTargets()
    {
        QFETCH(QString, target);
        QFETCH(int, width);
        auto window = shownWindow();
        window->setTreePanelWidth(3000);
        window->ArrangeMainWindow();
        window->openDesktopPage();
        QWidget *bar = window->picDragger();
        // The bar's place after a layout. The strip's row returns to it, while the tree, tool bar
        // and status bar leave the bar where it was dragged.
        const int barLeft = bar->x();
        // Dragged over the tree, 1500 twips from its left edge: the bar follows.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 40));
        const QPoint overTree = bar->mapFromGlobal(window->tviewData()->mapToGlobal(QPoint(100, 60)));
        QMouseEvent move(QEvent::MouseMove, overTree, bar->mapToGlobal(overTree), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
        const int draggedTo = bar->x();
        // Without a real move the later comparisons would prove nothing, as both positions would
        // be the same.
        QVERIFY(draggedTo != barLeft);
        // The casts give the branches one common type, which the conditional operator needs for
        // pointers to different widget classes.
        QWidget *over = target == QLatin1String("tree")        ? static_cast<QWidget *>(window->tviewData())
                        : target == QLatin1String("toolbar")   ? static_cast<QWidget *>(window->uctToolBar())
                        : target == QLatin1String("statusbar") ? static_cast<QWidget *>(window->stsBar())
                        : target == QLatin1String("strip")     ? static_cast<QWidget *>(window->tbDataBrowser()->TabControl())
                                                               : window->fraDesktopPage();
        const QPoint at = target == QLatin1String("tree") ? overTree
                                                           : bar->mapFromGlobal(over->mapToGlobal(QPoint(20, over->height() / 2)));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
        QVERIFY(!window->isDragging());
        if (width < 0) {
            // The width is taken from the bar, last dragged about 1500 twips into the tree, and
            // not from the point of release on the page. That is less than the least width, so it
            // becomes 2300.
            QCOMPARE(window->treePanelWidth(), 2300);
            return;
        }
        QCOMPARE(window->treePanelWidth(), width);
        // The strip lays out again: the bar is back beside the tree; elsewhere it stays put.
        QCOMPARE(bar->x(), target == QLatin1String("strip") ? barLeft : draggedTo);
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("splitter-drop-on-") + target);
    }

    // ---- desktop page ------------------------------------------------------------------------

    void desktopPage()
    {
        // The database has a name of its own, so this test and the one for the first card do not
        // share a file in the common folder.
        QV_OPEN_EMPTY(QStringLiteral("sqlite"), m_dataRoot, QStringLiteral("desktop"));
        dbUser admin;
        admin.ID = 1;
        admin.allowDBconfig = true;
        admin.prefBackColorDataPanel = 12310244;
        // The account is bound, not copied: the test later takes away its right to configure and
        // just refreshes the panel. For the same reason it has to be unbound before the test
        // returns.
        setCurrentUser(&admin);
        auto window = shownWindow();
        window->setActivated(true);
        QCOMPARE(captions(*window), QStringList{QStringLiteral("Startup")});
        ucTaskPanel *panel = window->uctTaskPanel();
        QVERIFY(panel->isVisible());
        QVERIFY(panel->cmdIntroCreateCatalog()->isVisible());
        QVERIFY(!panel->lblIntroNoAccess()->isVisible());
        QCOMPARE(panel->cmdIntroCreateCatalog()->text(), QStringLiteral("Start Creating Your First Catalog..."));
        QCOMPARE(panel->cmdIntroHelpCenterLink()->text(), QStringLiteral("Help && Support Center"));
        // The desktop page cannot be closed by the user; it goes when another tab takes its place
        // or the window is deactivated.
        QVERIFY(window->tbDataBrowser()->closeButton(0) == nullptr);
        const QRect card = panel->fraHelpLinks()->geometry();
        const QRect container = panel->resContainer()->geometry();
        // Whole-number division: 2750 / 15 gives 183 pixels. The card's width follows the
        // container, at 85 percent, and the card stays centred in it.
        QCOMPARE(card.height(), 2750 / 15);
        QVERIFY(qAbs(card.width() - qRound(0.85 * container.width())) <= 1);
        QVERIFY(qAbs(card.center().x() - container.width() / 2) <= 2);
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("main-desktop"));
        // The card opens the catalog properties for a new catalog; closed, nothing is made.
        QString opened;
        QvTest::whenModal([&opened](QDialog *dialog) {
            opened = dialog->windowTitle();
            dialog->reject();
        });
        // The click returns only after the dialog is closed, so what answers the dialog had to be
        // set up before it.
        QTest::mouseClick(panel->cmdIntroCreateCatalog(), Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("Catalog Properties"));
        QCOMPARE(window->uctToolBar()->catalogCreateRequests, 1);
        // The create command reloaded the model, which binds the stored account: this one again.
        setCurrentUser(&admin);

        // The links open the web service's pages, the video page with product information.
        RecordingShellOpener opener;
        SavePrefSetting(QStringLiteral("webServiceBase"), QString());
        // With no address set the link must open nothing, not a page with half an address.
        QTest::mouseClick(panel->cmdIntroVideoLink(), Qt::LeftButton);
        QVERIFY(opener.opened.isEmpty());
        SavePrefSetting(QStringLiteral("webServiceBase"), QStringLiteral("https://service.example"));
        QTest::mouseClick(panel->cmdIntroVideoLink(), Qt::LeftButton);
        QTest::mouseClick(panel->cmdIntroHelpCenterLink(), Qt::LeftButton);
        QTest::mouseClick(window->cmdHelp(), Qt::LeftButton);
        QCOMPARE(opener.opened.size(), 3);
        // Compared by its beginning, because the values after `pid=` and `ver=` depend on the
        // build. The help page carries no such values and is compared as a whole.
        QVERIFY(opener.opened[0].startsWith(QStringLiteral("https://service.example/appredirect.php?page=video&pid=")));
        QVERIFY(opener.opened[0].contains(QStringLiteral("&ver=")));
        QCOMPARE(opener.opened[1], QStringLiteral("https://service.example/appredirect.php?page=helpcenter"));
        QCOMPARE(opener.opened[2], QStringLiteral("https://service.example/appredirect.php?page=helpcenter"));
        // The setting is stored outside this window and would otherwise reach later tests.
        SavePrefSetting(QStringLiteral("webServiceBase"), QString());

        // Without the right to configure the title shows.
        admin.allowDBconfig = false;
        // The panel does not watch the account; a changed right shows once the content is
        // refreshed.
        panel->RefreshTaskPanelContent();
        QVERIFY(panel->lblIntroNoAccess()->isVisible());
        QVERIFY(!panel->cmdIntroCreateCatalog()->isVisible());
        QCOMPARE(panel->lblIntroNoAccess()->text(), QStringLiteral("Quorvel"));
        // Deactivating closes the tabs, the desktop page included, and comes before the account is
        // unbound.
        window->setActivated(false);
        QCOMPARE(window->tbDataBrowser()->tabCount(), 0);
        ResetCurrentUser();
    }

    // A new database holds only the system catalogs, which the administrator reads and the tree
    // shows; still the desktop page with its card opens after the logon and again when the last
    // tab closes, as long as no catalog of the user's own exists.
    void emptyDatabaseOpensTheCard()
    {
        QV_OPEN_EMPTY(QStringLiteral("sqlite"), m_dataRoot, QStringLiteral("firstcard"));
        // The order follows a real start: the users are loaded so that the name can be found, then
        // the logon is made, and groups, views and rights are loaded for the user it chose.
        dbDatabase &db = currentDatabase();
        db.ReloadAllUsers(false);
        QCOMPARE(db.TryLogin(QStringLiteral("admin"), QStringLiteral("empty-secret")), 1);
        db.ReloadAllUserGroups();
        db.ReloadTableViews();
        db.ReloadAccessRights();
        auto window = shownWindow();
        window->setActivated(true);
        // Checked before the first node is used, as topLevelItem(0) is null for an empty tree and
        // the next line would crash instead of failing.
        QVERIFY(window->tviewData()->topLevelItemCount() > 0);
        QVERIFY2(window->tviewData()->topLevelItem(0)->childCount() > 0, "the tree shows no system catalog");
        QCOMPARE(captions(*window), QStringList{QStringLiteral("Startup")});
        QVERIFY(window->uctTaskPanel()->cmdIntroCreateCatalog()->isVisible());

        // A system catalog opened from the tree and closed again: the card is back.
        QTreeWidgetItem *system = window->tviewData()->topLevelItem(0)->child(0);
        int type = 0;
        int id = 0;
        window->GetTVNodeData(system, type, id);
        // The node's key gives the identifier; type 1 is a catalog, as in the keys "1/ID". The
        // result 1 says that the node was found and run.
        QCOMPARE(window->ExecuteTVnodeByObject(35, 1, id), 1);
        QCOMPARE(captions(*window), QStringList{system->text(0)});
        // No tab is named, so the selected one closes. This is the close by the user, which has to
        // fill an empty strip again: with no catalog of the user's own, the card appears.
        QCOMPARE(window->ReqCloseDataBrowserTab(nullptr, true), 1);
        QCOMPARE(captions(*window), QStringList{QStringLiteral("Startup")});
        QVERIFY(window->uctTaskPanel()->cmdIntroCreateCatalog()->isVisible());
        window->setActivated(false);
        // The logon state is process-wide, so the test undoes it along with the user.
        setLoginSucceeded(false);
        ResetCurrentUser();
    }

    // ---- catalog tree ------------------------------------------------------------------------

    void treeOnTheContacts()
    {
        ContactsFixture &f = contacts();
        dbTable *calls = f.catalog(QStringLiteral("KT_Calls"));
        // contacts() puts such catalogs on the desktop, so this one is taken off after that call
        // and before the tree is built, to show that the tree leaves it out.
        calls->optDisplayOnDesktop = false;
        auto window = shownWindow();
        window->ReloadTreeView();
        const QStringList keys = treeKeys(window->tviewData());
        // A node's key is its type and the identifier of what it stands for: "1/ID" for a catalog,
        // "12/ID" for a view. The root has the plain key "61".
        const QString contactsKey = QStringLiteral("1/%1").arg(f.catalog(QStringLiteral("KT_Contacts"))->ID);
        const QString companiesKey = QStringLiteral("1/%1").arg(f.catalog(QStringLiteral("KT_Companies"))->ID);
        QCOMPARE(keys.first(), QStringLiteral("61"));
        QVERIFY(keys.contains(contactsKey));
        QVERIFY(keys.contains(companiesKey));
        QVERIFY(!keys.contains(QStringLiteral("1/%1").arg(calls->ID)));
        QVERIFY(keys.contains(QStringLiteral("12/%1").arg(f.contactsView()->ID)));
        // Contacts before Companies is not the order of the alphabet, so a tree sorted by caption
        // would fail here.
        QVERIFY(keys.indexOf(contactsKey) < keys.indexOf(companiesKey));
        QTreeWidgetItem *root = window->tviewData()->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("Catalogs"));
        QVERIFY(root->isExpanded());
        QVERIFY(!root->icon(0).isNull());

        int type = 0;
        int id = 0;
        // Splits a key at the slash: "10/7" gives 10 and 7. A key without a slash must also
        // overwrite the identifier, so "61" sets it from 7 back to 0.
        frmMain::GetTVNodeData(QStringLiteral("10/7"), type, id);
        QCOMPARE(type, 10);
        QCOMPARE(id, 7);
        frmMain::GetTVNodeData(QStringLiteral("61"), type, id);
        QCOMPARE(type, 61);
        QCOMPARE(id, 0);

        // Expansion survives a rebuild by key.
        window->treeNode(companiesKey)->setExpanded(true);
        window->ReloadTreeView();
        // The node is looked up again by its key, because a rebuild replaces the items and a
        // pointer from before would be invalid.
        QVERIFY(window->treeNode(companiesKey)->isExpanded());
        QVERIFY(!window->treeNode(contactsKey)->isExpanded());

        // A release in the left strip does nothing; a right release reaches the bar's menu.
        QTreeWidget *tree = window->tviewData();
        // The rectangle is in the coordinates of the tree's viewport, so the clicks below are sent
        // to the viewport and not to the tree itself.
        const QRect row = tree->visualItemRect(window->treeNode(contactsKey));
        window->treeMouseUp(Qt::LeftButton, QPoint(20, row.center().y()));
        QCOMPARE(window->tbDataBrowser()->tabCount(), 0);
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(row.left() + 40, row.center().y()));
        QCOMPARE(window->uctToolBar()->lastPopupNode, window->treeNode(contactsKey));

        // Opening a catalog unfolds only it and uses its default view.
        f.catalog(QStringLiteral("KT_Contacts"))->defaultPublicViewID = f.contactsView()->ID;
        // 40 pixels right of the row's start lies on the node and outside the strip at the left
        // where a release is ignored.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 40, row.center().y()));
        QCOMPARE(captions(*window), QStringList{QStringLiteral("Contacts")});
        QVERIFY(window->treeNode(contactsKey)->isExpanded());
        QVERIFY(!window->treeNode(companiesKey)->isExpanded());
        auto *list = qobject_cast<ucDataTable *>(window->tbDataBrowser()->GetTabDataObject(0));
        QVERIFY(list);
        QCOMPARE(list->selectedView(), f.contactsView());
        // An identifier of 0 still finds something to run while the tree has nodes. After the tree
        // is cleared the same call gives 0.
        QCOMPARE(window->ExecuteTVnodeByObject(35, 1, 0), 1);
        window->CloseAllDataTabs(true, 0);
        window->tviewData()->clear();
        QCOMPARE(window->ExecuteTVnodeByObject(35, 1, 0), 0);
        calls->optDisplayOnDesktop = true;
    }

    void contactsListScreenshot()
    {
        ContactsFixture &f = contacts();
        EnvironmentValues &env = environmentValues();
        // The helper takes twips, resize takes pixels: 1300 * 15 and 1300 are the same width.
        auto window = shownWindow(1300 * 15, 700 * 15);
        window->resize(1300, 700);
        window->setActivated(true);
        // The layout after a resize is deferred, so the sizes below are read once it has run.
        QTest::qWait(80);
        QCOMPARE(captions(*window).first(), QStringLiteral("Contacts"));
        const QString contactsKey = QStringLiteral("1/%1").arg(f.catalog(QStringLiteral("KT_Contacts"))->ID);
        QVERIFY(window->treeNode(contactsKey)->isExpanded());
        auto *list = qobject_cast<ucDataTable *>(window->tbDataBrowser()->GetTabDataObject(0));
        QVERIFY(list && list->isVisible() && list->isLoaded);
        // The list has no size of its own in a tab; it has to fill the host area, or an empty
        // border would show around it.
        QCOMPARE(list->size(), window->tbDataBrowser()->hostArea()->size());
        QVERIFY(window->statusPanelText().isEmpty() || !window->statusPanelText().isNull());
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("main-list"));
        const QImage image = window->grab().toImage();
        const QRect tree = QRect(window->tviewData()->mapTo(window.get(), QPoint(0, 0)), window->tviewData()->size());
        // Sampled 5 pixels from the lower right corner, below the nodes, so that the background is
        // tested and not text or an icon.
        QVERIFY(nearColour(image.pixelColor(tree.right() - 5, tree.bottom() - 5), Qt::white, 3));
        Q_UNUSED(env);
        // The tab strip above the list, white tree beside it.
        const QRect strip(window->tbDataBrowser()->TabControl()->mapTo(window.get(), QPoint(0, 0)),
                          window->tbDataBrowser()->TabControl()->size());
        QVERIFY(strip.bottom() < list->mapTo(window.get(), QPoint(0, 0)).y());
        QVERIFY(strip.height() >= 15);

        // The tree hidden: the list takes its room, a light blue strip stays at the left edge.
        QTest::mouseDClick(window->picDragger(), Qt::LeftButton);
        QTest::qWait(20);
        QVERIFY(!window->fraTreePanel()->isVisible());
        // 225 is the margin of 150 plus the bar of 75, where the browser begins once the tree no
        // longer takes room.
        QVERIFY(qAbs(window->twipsGeometry(window->tbDataBrowser()).left() - 225) < 15);
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("main-tree-hidden"));
        const QImage hidden = window->grab().toImage();
        const QPoint bar = window->picDragger()->mapTo(window.get(), window->picDragger()->rect().center());
        QVERIFY(nearColour(hidden.pixelColor(bar), QColor(140, 192, 255), 20));
        QTest::mouseDClick(window->picDragger(), Qt::LeftButton);
        QVERIFY(window->fraTreePanel()->isVisible());
        window->setActivated(false);
        // Deactivation empties the window: no node and no tab of the former user may stay behind.
        QCOMPARE(window->tviewData()->topLevelItemCount(), 0);
        QCOMPARE(window->tbDataBrowser()->tabCount(), 0);
    }

    // ---- keys ----------------------------------------------------------------------------------

    void tabReachesEveryPaneInLayoutOrder()
    {
        ContactsFixture &f = contacts();
        Q_UNUSED(f);
        auto window = shownWindow(1300 * 15, 700 * 15);
        window->setActivated(true);
        window->activateWindow();
        // Without an active window QApplication::focusWidget() is null, and the first key below
        // would have no receiver.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *list = qobject_cast<ucDataTable *>(window->tbDataBrowser()->GetTabDataObject(0));
        QVERIFY(list && list->isVisible());
        QWidget *tree = window->tviewData();
        QWidget *strip = window->tbDataBrowser()->TabControl();
        // Found by their object names, so renaming either control breaks this test although the
        // window still works.
        QWidget *search = list->findChild<QWidget *>(QStringLiteral("txtSearch"));
        QWidget *grid = list->findChild<QWidget *>(QStringLiteral("uctDataGrid"));
        QWidget *bar = window->uctToolBar();
        QVERIFY(search && search->isVisible());
        // The pane a control belongs to; controls of none count as the window's other parts.
        const auto pane = [&](QWidget *w) -> QString {
            if (!w)
                return QStringLiteral("none");
            // isAncestorOf() does not count the widget itself, hence the separate comparison for
            // panes that can hold the focus themselves.
            if (w == tree || tree->isAncestorOf(w))
                return QStringLiteral("tree");
            if (w == strip || strip->isAncestorOf(w))
                return QStringLiteral("tabs");
            if (w == search)
                return QStringLiteral("search");
            if (grid->isAncestorOf(w))
                return QStringLiteral("list");
            if (bar->isAncestorOf(w))
                return QStringLiteral("bar");
            return QStringLiteral("other");
        };
        // The panes one Tab (or Shift+Tab) after the other, from the tree round to it again,
        // each pane once however many of its controls the key passes.
        const auto round = [&](Qt::KeyboardModifiers modifiers) {
            tree->setFocus(Qt::OtherFocusReason);
            QStringList panes{pane(QApplication::focusWidget())};
            // The limit ends the loop when the focus is caught in a pane. The last entry is then
            // not the tree, and the comparison shows where it got stuck.
            for (int i = 0; i < 100; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
                const QString now = pane(QApplication::focusWidget());
                if (now == QLatin1String("tree"))
                    break;
                // A pane is added when it differs from the one before, so the many buttons of the
                // tool bar count once. A pane that is left and entered again later is listed
                // twice, which would reveal a jumping order.
                if (now != panes.last() && now != QLatin1String("other"))
                    panes << now;
            }
            panes << pane(QApplication::focusWidget());
            return panes;
        };
        QCOMPARE(round(Qt::NoModifier), (QStringList{"tree", "tabs", "search", "list", "bar", "tree"}));
        // Shift must give the exact reverse; an order set for one direction alone would fail here.
        QCOMPARE(round(Qt::ShiftModifier), (QStringList{"tree", "bar", "list", "search", "tabs", "tree"}));

        // In the tree the arrows reach another catalog and Enter opens its list.
        const QString opened = window->tbDataBrowser()->shownCaption(0);
        QTreeWidgetItem *other = nullptr;
        // Up to 20 steps, passing over views and other nodes. A catalog with the caption of the
        // open tab does not count, as Enter would then change nothing that can be seen.
        for (int i = 0; i < 20 && !other; ++i) {
            QTest::keyClick(tree, Qt::Key_Down);
            QTreeWidgetItem *current = window->tviewData()->currentItem();
            int type = 0;
            int id = 0;
            window->GetTVNodeData(current, type, id);
            if (type == 1 && current->text(0) != opened)
                other = current;
        }
        QVERIFY(other);
        QTest::keyClick(tree, Qt::Key_Return);
        // Without Ctrl and without the preference for new tabs the list replaces the open one, so
        // the new caption stands at the same place.
        QCOMPARE(window->tbDataBrowser()->shownCaption(0), other->text(0));
        window->setActivated(false);
    }

    // ---- tabs --------------------------------------------------------------------------------

    void listTabsReuseAndReplace()
    {
        ContactsFixture &f = contacts();
        dbTable *people = f.catalog(QStringLiteral("KT_Contacts"));
        dbTable *companies = f.catalog(QStringLiteral("KT_Companies"));
        dbTable *calls = f.catalog(QStringLiteral("KT_Calls"));
        auto window = shownWindow();
        window->ReloadTreeView();
        window->openDesktopPage();
        // The desktop page is always replaced.
        window->OpenNewDataTable(people, 0);
        QCOMPARE(captions(*window), QStringList{QStringLiteral("Contacts")});
        // Preference off, no Ctrl: a list replaces the list it came from.
        window->OpenNewDataTable(companies, 0);
        QCOMPARE(captions(*window), QStringList{QStringLiteral("Companies")});
        {
            // Held for this block alone. Each open then makes its own tab, even for a catalog that
            // is open already, which gives the two equal tabs needed below.
            CtrlKey ctrl(true);
            window->OpenNewDataTable(people, 0);
            window->OpenNewDataTable(people, 0);
        }
        QCOMPARE(captions(*window), (QStringList{QStringLiteral("Companies"), QStringLiteral("Contacts"),
                                                 QStringLiteral("Contacts")}));
        // An open catalog is selected again (the selected tab first), with the view asked for.
        window->tbDataBrowser()->TabControl()->setCurrentIndex(0);
        window->OpenNewDataTable(people, f.contactsView()->ID);
        // Of the two Contacts tabs the first is taken when neither is selected, and no tab is
        // added.
        QCOMPARE(window->tbDataBrowser()->TabControl()->currentIndex(), 1);
        QCOMPARE(window->tbDataBrowser()->tabCount(), 3);
        // A new tab goes right after the selected one.
        currentUser().prefNewTabForNewDT = true;
        window->tbDataBrowser()->TabControl()->setCurrentIndex(0);
        window->OpenNewDataTable(calls, 0);
        // The selected tab was the first, so Calls becomes the second and the others move right;
        // adding it at the end would separate it from the list it came from.
        QCOMPARE(captions(*window), (QStringList{QStringLiteral("Companies"), QStringLiteral("Calls"),
                                                 QStringLiteral("Contacts"), QStringLiteral("Contacts")}));
        currentUser().prefNewTabForNewDT = false;
        // A catalog the user may not read opens nothing.
        calls->authSelectAnyUser = calls->authSelectOwner = false;
        // Ctrl asks for a new tab, so if the missing right were ignored the count would rise to 5.
        CtrlKey ctrl(true);
        window->OpenNewDataTable(calls, 0);
        QCOMPARE(window->tbDataBrowser()->tabCount(), 4);
        // The catalog belongs to the shared fixture, so its rights are given back.
        calls->authSelectAnyUser = calls->authSelectOwner = true;
        // A refused open must not leave the tool bar switched off.
        QVERIFY(window->uctToolBar()->isBarEnabled());
    }

    void recordTabsAndTheCloseQuestion()
    {
        ContactsFixture &f = contacts();
        dbTable *people = f.catalog(QStringLiteral("KT_Contacts"));
        dbTable *companies = f.catalog(QStringLiteral("KT_Companies"));
        QList<DataWindowDouble *> made;
        // Makes the window create doubles instead of real record windows and collects them in
        // `made` in the order of creation. The tabs own them; the pointers here are for looking
        // and steering.
        recordDataWindows(made);
        auto window = shownWindow();
        window->ReloadTreeView();
        window->OpenNewDataTable(people, 0);
        bool modal = false;
        window->OpenNewDataWindow(people, 5, 6, nullptr, 0, nullptr, modal);
        QCOMPARE(made.size(), 1);
        made[0]->title = QStringLiteral("A&B");
        // The title was changed after the tab was made, so the strip has to be told to read it
        // again.
        window->tbDataBrowser()->RefreshTabCaption();
        // A record tab keeps the list it came from; the caption shows the ampersand.
        QCOMPARE(captions(*window), (QStringList{QStringLiteral("Contacts"), QStringLiteral("A&&B")}));
        QCOMPARE(window->tbDataBrowser()->TabControl()->tabText(1), QStringLiteral("A&&B"));
        // The same record again selects its tab.
        window->OpenNewDataWindow(people, 5, 6, nullptr, 0, nullptr, modal);
        // Still one double: the open record was recognised by its catalog and number.
        QCOMPARE(made.size(), 1);
        // A missing record is reported.
        {
            PromptResponder prompts;
            // Answers are queued before the call, because the message blocks until it is answered.
            prompts.answer(1);
            window->OpenNewDataWindow(people, 999999, 6, nullptr, 0, nullptr, modal);
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked()[0].title, QStringLiteral("Record Not Found"));
            // The record is gone although something still pointed to it, so the active list is
            // asked to load anew.
            QCOMPARE(window->uctToolBar()->activeObjectReloads, 1);
        }
        // " *" follows the modified state.
        made[0]->modified = true;
        window->dataWindowStateChange();
        QCOMPARE(window->tbDataBrowser()->TabControl()->tabText(1), QStringLiteral("A&&B *"));
        // A modified record tab is kept when a list replaces the tab it came from.
        window->OpenNewDataTable(companies, 0);
        // An unmodified record tab would have given way to the new list; this one holds unsaved
        // input, so the list gets a tab of its own.
        QCOMPARE(captions(*window), (QStringList{QStringLiteral("Contacts"), QStringLiteral("A&&B *"),
                                                 QStringLiteral("Companies")}));
        // The close question: Cancel keeps, Yes with a failing save keeps and reports, No closes.
        dataStore *recordTab = window->tbDataBrowser()->GetTabInfoByOrder(2);
        PromptResponder prompts;
        // The answers are 3 for Cancel and 4 for Yes. The result -2 means that the tab is still
        // open and the caller has to stop.
        prompts.answer(3);
        QCOMPARE(window->ReqCloseDataBrowserTab(recordTab, true), -2);
        made[0]->saveResult = 0;
        prompts.answer(4);
        // The second answer is for the message that the save failed. Without it that message would
        // come up with no answer waiting.
        prompts.answer(1);
        QCOMPARE(window->ReqCloseDataBrowserTab(recordTab, true), -2);
        QCOMPARE(prompts.asked().last().message, QStringLiteral("Could not save record!"));
        QCOMPARE(prompts.asked()[0].title, QStringLiteral("Close record"));
        made[0]->saveResult = 1;
        prompts.answer(4);
        QCOMPARE(window->ReqCloseDataBrowserTab(recordTab, true), 1);
        // Two saves: the one that failed and the one that closed the tab. Cancel did not try to
        // save.
        QCOMPARE(made[0]->saves, 2);
        QCOMPARE(window->tbDataBrowser()->tabCount(), 2);
        // A tab identifier above 32767.
        window->setLastTabID(40000);
        window->OpenNewDataWindow(people, 6, 6, nullptr, 0, nullptr, modal);
        // Asked for identifier 0, the browser gives the selected tab. 40001 does not fit a signed
        // 16-bit number, so identifiers must be kept in a wider type all the way.
        QCOMPARE(window->tbDataBrowser()->GetTabInfoByID(0)->tabObjectID, 40001);
        QVERIFY(window->uctDataWindow(40001));
        // The close button acts on the tab under the pointer, not the selected one.
        QTabBar *strip = window->tbDataBrowser()->TabControl();
        // The pointer is put over the first tab while the third, the record just opened, is
        // selected.
        const QRect first = strip->tabRect(0);
        QMouseEvent over(QEvent::MouseMove, first.center(), strip->mapToGlobal(first.center()), Qt::NoButton,
                         Qt::NoButton, {});
        QApplication::sendEvent(strip, &over);
        auto *close = qobject_cast<QToolButton *>(window->tbDataBrowser()->closeButton(2));
        QVERIFY(close);
        // The button belongs to the third tab, yet Contacts closes, because the handler goes by
        // the tab last pointed at.
        close->click();
        QCOMPARE(captions(*window), (QStringList{QStringLiteral("Companies"), QStringLiteral("Record 6")}));
        QCOMPARE(prompts.unexpected(), 0);
    }

    // Closing every tab shows the one that stays (or the first, which goes last) at once: the
    // others close without being brought into view one after another.
    void closingAllBringsNoOtherTabIntoView()
    {
        ContactsFixture &f = contacts();
        dbTable *people = f.catalog(QStringLiteral("KT_Contacts"));
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        bool modal = false;
        ucTabControl *browser = window->tbDataBrowser();
        QStringList shown;
        // Notes which tab comes into view. The index is -1 when the last tab goes, and there is no
        // caption to read then. The window is the context, so the connection ends with it.
        QObject::connect(browser->TabControl(), &QTabBar::currentChanged, window.get(), [&](int index) {
            if (index >= 0)
                shown << browser->shownCaption(index);
        });
        for (int id : {1, 2, 3})
            window->OpenNewDataWindow(people, id, 6, nullptr, 0, nullptr, modal);
        // Opening the tabs selected each of them and filled the list; only the closing is to be
        // counted.
        shown.clear();
        QCOMPARE(window->CloseAllDataTabs(false, 0), 1);
        QCOMPARE(browser->tabCount(), 0);
        // Record 3 was selected. The first tab is brought forward at once, then 3 and 2 close out
        // of sight, and Record 1 goes last.
        QCOMPARE(shown, QStringList{QStringLiteral("Record 1")});

        for (int id : {1, 2, 3})
            window->OpenNewDataWindow(people, id, 6, nullptr, 0, nullptr, modal);
        shown.clear();
        // A second argument other than 0 names the tab that stays. It is already the one in view
        // when the others close, so there is again a single change.
        QCOMPARE(window->CloseAllDataTabs(false, browser->GetTabInfoByOrder(1)->tabObjectID), 1);
        QCOMPARE(captions(*window), QStringList{QStringLiteral("Record 1")});
        QCOMPARE(shown, QStringList{QStringLiteral("Record 1")});
        window->CloseAllDataTabs(true, 0);
    }

    void closingAllStopsAtCancel()
    {
        ContactsFixture &f = contacts();
        dbTable *people = f.catalog(QStringLiteral("KT_Contacts"));
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        window->ReloadTreeView();
        bool modal = false;
        for (int id : {1, 2, 3})
            window->OpenNewDataWindow(people, id, 6, nullptr, 0, nullptr, modal);
        // The record in the middle asks, so the test can tell apart what was closed before the
        // question and what would have come after it.
        made[1]->modified = true;
        PromptResponder prompts;
        prompts.answer(3);
        // Closing runs from the last tab: Record 3 is gone, Record 2 asks and Cancel stops the
        // pass before Record 1 is reached.
        QCOMPARE(window->CloseAllDataTabs(false, 0), -2);
        QCOMPARE(captions(*window), (QStringList{QStringLiteral("Record 1"), QStringLiteral("Record 2")}));

        DataWindowFormDouble one;
        DataWindowFormDouble two;
        DataWindowFormDouble three;
        addDataWindowForm(&one);
        addDataWindowForm(&two);
        addDataWindowForm(&three);
        two.saveAnswer = -2;
        // Separate windows are closed in the order of registration, the other way round from the
        // tabs: the first closes, the second refuses and the third is not asked.
        QCOMPARE(window->CloseAllExternalDataWindows(false), -2);
        QVERIFY(one.closed);
        QVERIFY(!two.closed);
        QVERIFY(!three.closed);
        // Forced, the pass goes by no refusal. A complete pass over the windows gives 0 here,
        // whereas CloseAllDataTabs gives 1, so the two results cannot be tested alike.
        QCOMPARE(window->CloseAllExternalDataWindows(true), 0);
        QVERIFY(two.closed && three.closed);
        // The forms are local variables, so none may stay in the global list after this test.
        QVERIFY(openDataWindowForms().isEmpty());

        // The last tab closed by the user opens the default catalog.
        window->CloseAllDataTabs(true, 0);
        window->OpenNewDataTable(people, 0);
        currentUser().prefDefaultTableID = f.catalog(QStringLiteral("KT_Companies"))->ID;
        QCOMPARE(window->ReqCloseDataBrowserTab(nullptr, true), 1);
        QCOMPARE(captions(*window), QStringList{QStringLiteral("Companies")});
        // With no default catalog the next closes have nothing to open, and the strip stays empty.
        currentUser().prefDefaultTableID = 0;
        window->closeDataBrowserTab(nullptr, false);
        QCOMPARE(window->ReqCloseDataBrowserTab(nullptr, true), 1);
        QCOMPARE(window->tbDataBrowser()->tabCount(), 0);
    }

    void separateWindowHosts()
    {
        ContactsFixture &f = contacts();
        dbTable *people = f.catalog(QStringLiteral("KT_Contacts"));
        QList<DataWindowFormDouble *> forms;
        // Does what a real factory has to do: it registers the form as well, as a second request
        // for a record looks for its window among the registered ones.
        setDataWindowFormFactory([&forms]() {
            auto *form = new DataWindowFormDouble;
            forms << form;
            addDataWindowForm(form);
            return form;
        });
        setDataWindowFactory([](QWidget *parent) { return new DataWindowDouble(parent); });
        auto window = shownWindow();
        window->ReloadTreeView();
        bool modal = false;
        currentUser().prefNewWinForNewDW = true;
        window->OpenNewDataWindow(people, 4, 6, nullptr, 0, nullptr, modal);
        QCOMPARE(forms.size(), 1);
        QCOMPARE(forms[0]->window->rowID, 4);
        // The same record again: brought forward (action 37), no second window.
        window->OpenNewDataWindow(people, 4, 6, nullptr, 0, nullptr, modal);
        QCOMPARE(forms.size(), 1);
        // A modal request closes it (action 38) and opens the record modally; the call returns
        // only once the user is done with that window.
        int shownWhileWaiting = 0;
        // Posts the close before the blocking call is made. The timer fires inside the wait of
        // that call, when `forms.last()` is already the new window.
        const auto closeLastForm = [&forms, &shownWhileWaiting] {
            QTimer::singleShot(0, [&forms, &shownWhileWaiting] {
                if (forms.last()->isVisible())
                    ++shownWhileWaiting;
                forms.last()->CloseSelf();
            });
        };
        modal = true;
        closeLastForm();
        window->OpenNewDataWindow(people, 4, 6, nullptr, 0, nullptr, modal);
        QCOMPARE(forms.size(), 2);
        // The window was visible when the timer fired, so the call was waiting with the window
        // open; it had neither returned at once nor waited before showing it.
        QCOMPARE(shownWhileWaiting, 1);
        QVERIFY(forms[0]->closed);
        QVERIFY(forms[1]->modal);
        // From a modal record window a record opens modally too.
        forms[1]->show();
        setActiveFormHook([&forms] { return forms[1]; });
        // Passed in as false and expected to come back as true: the argument also tells the caller
        // how the record was opened.
        modal = false;
        closeLastForm();
        window->OpenNewDataWindow(people, 7, 6, nullptr, 0, nullptr, modal);
        QCOMPARE(shownWhileWaiting, 2);
        QVERIFY(modal);
        QVERIFY(forms[2]->modal);
        setActiveFormHook({});
        // Ctrl inverts the preference: a tab.
        {
            CtrlKey ctrl(true);
            modal = false;
            window->OpenNewDataWindow(people, 8, 6, nullptr, 0, nullptr, modal);
        }
        // No fourth window was made; the record is in a tab although the preference for separate
        // windows is still on.
        QCOMPARE(forms.size(), 3);
        QCOMPARE(window->tbDataBrowser()->tabCount(), 1);
        // Without a factory of separate windows the record opens in a tab.
        setDataWindowFormFactory({});
        window->OpenNewDataWindow(people, 9, 6, nullptr, 0, nullptr, modal);
        // The preference asks for a separate window, but nothing can make one, so the record must
        // still open somewhere.
        QCOMPARE(window->tbDataBrowser()->tabCount(), 2);
        currentUser().prefNewWinForNewDW = false;
        for (DataWindowFormDouble *form : forms) {
            // Taken out of the global list before it is deleted, so that the list does not hold a
            // dead pointer.
            removeDataWindowForm(form);
            delete form;
        }
    }

    // ---- change propagation ------------------------------------------------------------------

    // Vespo's notices reach the record windows of the tabs, first tab first; other words tell
    // nobody.
    void transferNoticesReachRecordTabs_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("told");
        // Builds the log lines of the two open records: the task is 1 for an upload and 2 for a
        // download, followed by the file's number.
        const auto both = [](int task, int file) {
            return QStringList{QStringLiteral("file:Record 1:%1:%2").arg(task).arg(file),
                               QStringLiteral("file:Record 2:%1:%2").arg(task).arg(file)};
        };
        QTest::newRow("upload") << QStringLiteral("UploadNotify@12") << both(1, 12);
        // The number is read up to the first other character: "7abc" gives 7. With no digit at the
        // start or no argument it is 0, and the notice is still passed on.
        QTest::newRow("download, letters after the digits") << QStringLiteral("DownloadNotify@7abc") << both(2, 7);
        QTest::newRow("no identifier") << QStringLiteral("UploadNotify") << both(1, 0);
        QTest::newRow("not a number") << QStringLiteral("DownloadNotify@x1") << both(2, 0);
        // The transfer words must match in their exact case.
        QTest::newRow("lower case") << QStringLiteral("uploadnotify@12") << QStringList();
        QTest::newRow("other word") << QStringLiteral("UploadNotified@12") << QStringList();
    }

    void transferNoticesReachRecordTabs()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, told);
        ContactsFixture &f = contacts();
        dbTable *people = f.catalog(QStringLiteral("KT_Contacts"));
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        window->ReloadTreeView();
        bool modal = false;
        for (int id : {1, 2})
            window->OpenNewDataWindow(people, id, 6, nullptr, 0, nullptr, modal);
        // Opening the records may have written to the log; the comparison is to hold the notices
        // alone.
        DataWindowDouble::sharedLog().clear();
        window->LinkExecute(command);
        QCOMPARE(DataWindowDouble::sharedLog(), told);
    }

    void propagationVisitsInOrder()
    {
        ContactsFixture &f = contacts();
        dbTable *people = f.catalog(QStringLiteral("KT_Contacts"));
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        window->ReloadTreeView();
        bool modal = false;
        for (int id : {1, 2, 3})
            window->OpenNewDataWindow(people, id, 6, nullptr, 0, nullptr, modal);
        // A fault in one record must not keep the news from the rest, so a tab in the middle and
        // the first separate window both throw.
        made[1]->throwOnChange = true;
        DataWindowFormDouble one;
        DataWindowFormDouble two;
        one.window->title = QStringLiteral("form 1");
        two.window->title = QStringLiteral("form 2");
        one.window->throwOnChange = true;
        addDataWindowForm(&one);
        addDataWindowForm(&two);
        // The tabs are visited from the last to the first, then the separate windows in the order
        // of registration. The two that throw are in the log as well, as are those behind them.
        window->NotifyDataObjectsOnChange(people, 2);
        QCOMPARE(DataWindowDouble::sharedLog(),
                 (QStringList{QStringLiteral("change:Record 3"), QStringLiteral("change:Record 2"),
                              QStringLiteral("change:Record 1"), QStringLiteral("change:form 1"),
                              QStringLiteral("change:form 2")}));

        // A rebind that fails closes its tab and restarts the pass; the marker is 42 meanwhile.
        DataWindowDouble::sharedLog().clear();
        made[1]->rebindResult = -4;
        two.window->rebindResult = -4;
        // Record 3 is bound, Record 2 gives -4 and its tab closes, so the pass starts again:
        // Record 3 a second time, then Record 1. The windows come after that, and the failing one
        // closes without another start, as form 1 is logged once.
        window->RefreshAllDataObjects();
        QCOMPARE(DataWindowDouble::sharedLog(),
                 (QStringList{QStringLiteral("rebind:Record 3"), QStringLiteral("rebind:Record 2"),
                              QStringLiteral("rebind:Record 3"), QStringLiteral("rebind:Record 1"),
                              QStringLiteral("rebind:form 1"), QStringLiteral("rebind:form 2")}));
        QCOMPARE(captions(*window), (QStringList{QStringLiteral("Record 1"), QStringLiteral("Record 3")}));
        QVERIFY(two.closed);
        // The surviving window gets its permissions anew, since the model behind them has changed.
        QCOMPARE(one.permissionRefreshes, 1);
        QCOMPARE(modelRefreshMarker(), 0);
        // Records can tell from this marker that a refresh is running. The double noted the value
        // during its rebind; afterwards it is 0 again.
        QCOMPARE(made[0]->markerSeen, 42);

        // A fault in the pass still leaves the marker at 0.
        made[2]->throwOnRebind = true;
        window->RefreshAllDataObjects();
        // If the fault left 42 behind, later code would believe that a refresh was still going on.
        QCOMPARE(modelRefreshMarker(), 0);
        // The forms are local variables and are taken out of the global list before they go. Form
        // 2 is named too, although the pass has closed it.
        removeDataWindowForm(&one);
        removeDataWindowForm(&two);
    }

    // ---- deferred commands, activation and closing --------------------------------------------

    void popupCommandsReachTheBar()
    {
        auto window = shownWindow();
        // The window signs itself on as the receiver of balloons, so code without access to the
        // window can still show one.
        QCOMPARE(balloonNotifier(), static_cast<BalloonNotifier *>(window.get()));
        SchedulePopupCommand(3);
        // Still 0: scheduling does not run the command. It waits for the event loop, so that the
        // menu that asked for it can close first.
        QCOMPARE(window->uctToolBar()->lastPopupCommand, 0);
        QTRY_COMPARE_WITH_TIMEOUT(window->uctToolBar()->lastPopupCommand, 3, 1000);
        SchedulePopupCommand(50);
        // Command 50 leads to the barcode operation, which the window counts itself, so the bar's
        // last command is not what is checked.
        QTRY_COMPARE_WITH_TIMEOUT(window->barcodeOperations(), 1, 2000);
        // These five menus must have entries from the start. An empty `target` says that no object
        // has been chosen for them yet.
        for (QMenu *menu : {window->mnuPopUpTv(), window->mnuPopUpDTGrid(), window->mnuPopUpDataField(),
                            window->mnuPopUpTabControl(), window->mnuPopUpDWconfig()})
            QVERIFY(!menu->isEmpty() && menu->property("target").toString().isEmpty());
        // For these two only the target is checked, so they may still be without entries.
        for (QMenu *menu : {window->mnuPopUpSysTray(), window->mnuPopUpSnooze()})
            QVERIFY(menu->property("target").toString().isEmpty());
    }

    // Takes one window through its ways to close: into the tray, refused by Cancel, by the end of
    // the session and once more after that. The spy is set first, since the shutdown must be
    // announced exactly once over all of them.
    void closePaths()
    {
        ContactsFixture &f = contacts();
        dbTable *people = f.catalog(QStringLiteral("KT_Contacts"));
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        QSignalSpy shutdown(window.get(), &frmMain::closingForGood);
        // Activation opens a first tab by itself, which is why two tabs are counted after the
        // record is opened.
        window->setActivated(true);
        bool modal = false;
        window->OpenNewDataWindow(people, 1, 6, nullptr, 0, nullptr, modal);
        made[0]->modified = true;
        // The user's close with the tray preference where there is a tray: hidden, nothing closed.
        DesktopNotices::setTrayAvailable(true);
        currentUser().prefMinToTrayOnExit = true;
        // False refuses the close. The window hides instead, so the modified record is neither
        // asked about nor closed.
        QVERIFY(!window->QueryUnload(0));
        DesktopNotices::setTrayAvailable(std::nullopt);
        QCOMPARE(shutdown.count(), 0);
        QCOMPARE(window->tbDataBrowser()->tabCount(), 2);
        currentUser().prefMinToTrayOnExit = false;
        // Bringing the window back asks for a login unless one has succeeded, and that would stop
        // the test at a dialog.
        setLoginSucceeded(true);
        QCOMPARE(window->Restore(), 1);
        // A close from code asks for the modified record; Cancel keeps the program running.
        PromptResponder prompts;
        prompts.answer(3);
        // close() gives false when the window refuses. The record still counts as modified, so the
        // question comes now that the tray no longer takes the close.
        QVERIFY(!window->close());
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(shutdown.count(), 0);
        QVERIFY(window->isVisible());
        // The end of the desktop session closes without questions, and the shutdown runs once.
        QVERIFY(window->QueryUnload(2));
        // Still the one question from before: the end of the session cannot wait for an answer, so
        // the modified record closes with its input unsaved.
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(window->tbDataBrowser()->tabCount(), 0);
        QCOMPARE(shutdown.count(), 1);
        // A further request is let through, but the shutdown has already run and is not announced
        // a second time.
        QVERIFY(window->QueryUnload(1));
        QCOMPARE(shutdown.count(), 1);
    }
};

QV_TEST_MAIN(tst_mainwindow_browser)
#include "tst_mainwindow_browser.moc"
