#include "TestMain.h"

#include "ui/SurfaceColours.h"
#include "ui/WindowHelpers.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

// The one rule for what the program paints under text (a background and the text that reads on
// it) under a light and a dark desktop palette, and buttons grown to their captions.
class tst_ui_colours : public QObject
{
    Q_OBJECT

    QPalette m_light;

    static QPalette dark()
    {
        QPalette p(QColor(53, 53, 53));
        p.setColor(QPalette::WindowText, QColor(230, 230, 230));
        p.setColor(QPalette::Base, QColor(35, 35, 35));
        p.setColor(QPalette::Text, QColor(230, 230, 230));
        p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        p.setColor(QPalette::ToolTipBase, QColor(66, 66, 66));
        p.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
        return p;
    }

    void usePalette(bool darkDesktop) { QApplication::setPalette(darkDesktop ? dark() : m_light); }

private Q_SLOTS:
    void initTestCase() { m_light = QApplication::style()->standardPalette(); }
    void cleanup() { QApplication::setPalette(m_light); }

    // The contrast of the accessibility guidelines: 21 for black on white, 1 for a colour on
    // itself, and the published figures of two greys.
    void contrastByLuminance()
    {
        QCOMPARE(qRound(SurfaceColours::contrast(Qt::black, Qt::white) * 100), 2100);
        QCOMPARE(SurfaceColours::contrast(QColor(86, 139, 226), QColor(86, 139, 226)), 1.0);
        QCOMPARE(qRound(SurfaceColours::contrast(QColor(118, 118, 118), Qt::white) * 100), 454);
        QCOMPARE(qRound(SurfaceColours::contrast(QColor(119, 119, 119), Qt::white) * 100), 448);
    }

    // Where no colour was chosen both colours are the desktop's; a chosen colour stays with the
    // text that reads on it; the program's default panel colour is a light fill of its own.
    void userColours_data()
    {
        QTest::addColumn<bool>("darkDesktop");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        const QPalette light = QApplication::style()->standardPalette();
        QTest::newRow("button face, light") << false << qint64(dbUser::systemButtonFaceColour) << light.color(QPalette::Button)
                                            << light.color(QPalette::ButtonText);
        QTest::newRow("button face, dark") << true << qint64(dbUser::systemButtonFaceColour) << QColor(53, 53, 53)
                                           << QColor(230, 230, 230);
        QTest::newRow("window of lists, dark") << true << qint64(-2147483643) << QColor(35, 35, 35) << QColor(230, 230, 230);
        QTest::newRow("default panel, light") << false << qint64(dbUser::defaultDataPanelColour) << QColor(228, 214, 187)
                                              << light.color(QPalette::WindowText);
        QTest::newRow("default panel, dark") << true << qint64(dbUser::defaultDataPanelColour) << QColor(53, 53, 53)
                                             << QColor(230, 230, 230);
        QTest::newRow("chosen light yellow, dark") << true << qint64(0xC0FFFF) << QColor(255, 255, 192) << QColor(Qt::black);
        QTest::newRow("chosen navy, light") << false << qint64(0x503010) << QColor(16, 48, 80) << QColor(Qt::white);
    }
    void userColours()
    {
        QFETCH(bool, darkDesktop);
        QFETCH(qint64, number);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        usePalette(darkDesktop);
        const SurfaceColours look = SurfaceColours::userColour(number);
        QCOMPARE(look.background, background);
        QCOMPARE(look.text, text);
    }

    // A light fill of the program's look stays on a light desktop (with its designed text) and
    // becomes the desktop's colour of the role on a dark one; a fill with a meaning stays.
    void fills()
    {
        const QColor tip(255, 255, 192);
        usePalette(false);
        QCOMPARE(SurfaceColours::plainFill(tip, QPalette::ToolTipBase).background, tip);
        const SurfaceColours header = SurfaceColours::plainFill(QColor(86, 139, 226), QPalette::Button, QColor(255, 255, 230));
        QCOMPARE(header.text, QColor(255, 255, 230));
        usePalette(true);
        QCOMPARE(SurfaceColours::plainFill(tip, QPalette::ToolTipBase).background, QColor(66, 66, 66));
        QCOMPARE(SurfaceColours::plainFill(tip, QPalette::ToolTipBase).text, QColor(230, 230, 230));
        const SurfaceColours stale = SurfaceColours::fill(QColor(250, 250, 200));
        QCOMPARE(stale.background, QColor(250, 250, 200));
        QCOMPARE(stale.text, QColor(Qt::black));
    }

    // Coloured texts: kept where they read and, on a light desktop, where they are darker than a
    // light background (the designed look); otherwise moved away from the background, hue kept,
    // until they read. Black is plain text: the desktop's text where that reads.
    void textColours_data()
    {
        QTest::addColumn<bool>("darkDesktop");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("kept");
        QTest::newRow("title on the beige panel, light desktop") << false << QColor(57, 96, 223) << QColor(228, 214, 187) << true;
        QTest::newRow("link on the selection, dark desktop") << true << QColor(57, 96, 223) << QColor(192, 242, 192) << false;
        QTest::newRow("title on a dark panel") << true << QColor(57, 96, 223) << QColor(53, 53, 53) << false;
        QTest::newRow("title on a navy panel, light desktop") << false << QColor(57, 96, 223) << QColor(16, 48, 80) << false;
        QTest::newRow("red refusal on a dark box") << true << QColor(255, 0, 0) << QColor(35, 35, 35) << false;
        QTest::newRow("red refusal on white") << false << QColor(255, 0, 0) << QColor(Qt::white) << true;
        QTest::newRow("cream on a light fill") << false << QColor(255, 255, 230) << QColor(200, 200, 200) << false;
    }
    void textColours()
    {
        QFETCH(bool, darkDesktop);
        QFETCH(QColor, colour);
        QFETCH(QColor, background);
        QFETCH(bool, kept);
        usePalette(darkDesktop);
        const QColor shown = SurfaceColours::readableColour(colour, background);
        QCOMPARE(shown == colour, kept);
        if (!kept) {
            QVERIFY(SurfaceColours::contrast(shown, background) >= SurfaceColours::readableContrast);
            if (colour.hslSaturation() > 0 && shown.hslSaturation() > 0)
                QVERIFY(qAbs(shown.hslHue() - colour.hslHue()) <= 3);
        }
    }

    void blackIsPlainText()
    {
        usePalette(true);
        QCOMPARE(SurfaceColours::readableColour(Qt::black, QColor(53, 53, 53)), QColor(230, 230, 230));
        QCOMPARE(SurfaceColours::readableColour(Qt::black, QColor(255, 255, 192)), QColor(Qt::black));
        usePalette(false);
        QCOMPARE(SurfaceColours::readableColour(Qt::black, QColor(228, 214, 187)),
                 m_light.color(QPalette::WindowText));
    }

    // Painting sets the background role and its own text role only: an edit box or a button on
    // a painted panel keeps the desktop's pair; the disabled text of a painted text is dimmed.
    void paintingSetsThePairOnly()
    {
        usePalette(true);
        QWidget panel;
        const SurfaceColours look = SurfaceColours::fill(QColor(255, 255, 192));
        look.paint(&panel);
        const QPalette p = panel.palette();
        QCOMPARE(p.color(QPalette::Active, QPalette::Window), QColor(255, 255, 192));
        QCOMPARE(p.color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(p.color(QPalette::Base), QColor(35, 35, 35));
        QCOMPARE(p.color(QPalette::Text), QColor(230, 230, 230));
        QCOMPARE(p.color(QPalette::ButtonText), QColor(230, 230, 230));
        const QColor disabled = p.color(QPalette::Disabled, QPalette::WindowText);
        QVERIFY(disabled != QColor(Qt::black) && disabled != QColor(255, 255, 192));

        QWidget box;
        const QColor styleDisabled = box.palette().color(QPalette::Disabled, QPalette::Base);
        SurfaceColours::paintEditBox(&box, 16777215, 255);
        QCOMPARE(box.palette().color(QPalette::Active, QPalette::Base), QColor(35, 35, 35));
        QCOMPARE(box.palette().color(QPalette::Disabled, QPalette::Base), styleDisabled);
        QVERIFY(SurfaceColours::contrast(box.palette().color(QPalette::Active, QPalette::Text), QColor(35, 35, 35))
                >= SurfaceColours::readableContrast);
    }

    // A row of buttons whose captions fit stays as designed; under a large font the buttons grow
    // to the widest caption and the row keeps its centre, its top and its gap.
    void buttonRowsGrowToTheirCaptions()
    {
        QWidget form;
        form.resize(400, 200);
        QPushButton ok(QStringLiteral("&OK"), &form), cancel(QStringLiteral("&CANCEL"), &form);
        ok.setGeometry(73, 168, 73, 25);
        cancel.setGeometry(169, 168, 73, 25);
        QCOMPARE(FitButtonRowToCaptions({&ok, &cancel}), QRect(73, 168, 169, 25));
        QCOMPARE(cancel.geometry(), QRect(169, 168, 73, 25));

        QFont large = form.font();
        large.setPointSize(20);
        ok.setFont(large);
        cancel.setFont(large);
        const QRect row = FitButtonRowToCaptions({&ok, &cancel});
        const QFontMetrics metrics(large);
        QVERIFY(cancel.width() >= metrics.horizontalAdvance(QStringLiteral("CANCEL")) + 12);
        QCOMPARE(ok.size(), cancel.size());
        QVERIFY(cancel.height() >= metrics.height() + 4);
        QCOMPARE(cancel.x() - ok.geometry().right() - 1, 23);
        QVERIFY(qAbs(row.center().x() - 157) <= 1);
        QCOMPARE(ok.y(), 168);
        QCOMPARE(row, ok.geometry() | cancel.geometry());
    }
};

QV_TEST_MAIN(tst_ui_colours)
#include "tst_ui_colours.moc"
