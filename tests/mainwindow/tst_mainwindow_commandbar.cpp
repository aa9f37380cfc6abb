// The record command bar in the main window: its buttons as created, and the button style,
// sizes, captions and places it takes for the window's width.

#include "ShownMainWindow.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "mainwindow/ToolbarLayout.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucToolBar.h"
#include "system/Environment.h"

#include <QToolButton>

#include <memory>

namespace {

using QvTest::shownWindow;

} // namespace

class tst_mainwindow_commandbar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setAppRunning(true);
        m_tools = std::make_unique<frmHiddenTools>(); // fills the icon stores
        globalConfig().toolbarButtonStyle = 4;
    }

    void init() { environmentValues() = EnvironmentValues(); }

    void buttonsAsCreated()
    {
        ucToolBar bar;
        QToolButton *reload = bar.button(tbReload);
        QCOMPARE(reload->objectName(), QStringLiteral("cmdReload"));
        QCOMPARE(reload->toolTip(), QStringLiteral("Refresh / Reload displayed data"));
        QVERIFY(!reload->icon().isNull());
        QCOMPARE(bar.buttonTag(tbSaveAndClose), QStringLiteral("Save && Close"));
        QCOMPARE(bar.button(tbBarcode)->objectName(), QStringLiteral("cmdBarcode"));
        QVERIFY(!bar.button(tbBarcode)->icon().isNull());
        for (int i = 0; i < tbButtonCount; ++i)
            QVERIFY(!bar.button(ToolbarButton(i))->isEnabled());
        for (const char *parked : {"cmdDelete", "cmdOpenDesktop"}) {
            auto *button = bar.findChild<QToolButton *>(QString::fromLatin1(parked));
            QVERIFY(button);
            QVERIFY(button->isHidden());
            QVERIFY(button->y() < 0);
        }
    }

    void layoutFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("widthTwips");
        QTest::addColumn<int>("style");
        QTest::addRow("wide") << 19500 << 4;
        QTest::addRow("medium") << 12000 << 3;
        QTest::addRow("narrow") << 9000 << 2;
    }

    void layoutFollowsTheWindowWidth()
    {
        QFETCH(int, widthTwips);
        QFETCH(int, style);
        auto window = shownWindow(widthTwips, 7500);
        ucToolBar *bar = window->uctToolBar();
        QCOMPARE(bar->appliedStyle(), style);

        QToolButton *reload = bar->button(tbReload);
        QToolButton *newRecord = bar->button(tbNewRecord);
        QCOMPARE(reload->x(), 4); // 75 twips less the 15 of the overlap
        QCOMPARE(reload->y(), 4); // 60 twips
        QCOMPARE(reload->text(), style == 4 ? QStringLiteral("Reload") : QString());
        QCOMPARE(reload->height(), style == 4 ? 27 : 24);
        // A group gap of 180 twips after Reload.
        QCOMPARE(newRecord->x(), reload->x() + reload->width() + 12);
        // Without the global export right the Copy group stays off the bar.
        QVERIFY(bar->button(tbCopy)->isHidden());
        QVERIFY(bar->button(tbGallery)->isVisible());

        // Every shown button stands inside the bar, none over another but by the group overlap.
        int lastRight = -1;
        for (int i = 0; i < tbButtonCount; ++i) {
            QToolButton *b = bar->button(ToolbarButton(i));
            if (b->isHidden())
                continue;
            QVERIFY2(b->geometry().right() < bar->width(), qPrintable(b->objectName()));
            QVERIFY2(b->x() >= lastRight - 1, qPrintable(b->objectName()));
            lastRight = b->geometry().right();
        }
        QvTest::snap(window.get(), QStringLiteral("mainwindow"),
                     QStringLiteral("frmMain-commandbar-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        window->Unload();
    }

private:
    std::unique_ptr<frmHiddenTools> m_tools;
};

QV_TEST_MAIN(tst_mainwindow_commandbar)
#include "tst_mainwindow_commandbar.moc"
