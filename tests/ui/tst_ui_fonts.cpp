/*
 * Checks that a font survives the trip through a dataStore: SaveFont reads a target's font into
 * the holder's fields, and LoadFont writes those fields into another target. Labels stand for the
 * window side and a high resolution QPrinter writing PDF for the printer side. The height of "M"
 * is saved along with the font, so heights in twips and in printer pixels are compared as well.
 */
#include "TestMain.h"

#include "common/ErrorReporter.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "ui/PrinterFontTarget.h"
#include "ui/WidgetFontTarget.h"

#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

// The font targets of windows and the printer, through the value holder that carries fonts
// between them.
class tst_ui_fonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fontTravelsBetweenWidgets_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        // The sizes 14.25 and 11.5 are exact binary fractions, so a narrower floating type holds
        // them unchanged, while a holder that rounded to whole points would fail.
        QTest::newRow("plain") << QStringLiteral("DejaVu Sans") << 9.0 << false << false;
        QTest::newRow("bold italic") << QStringLiteral("DejaVu Serif") << 14.25 << true << true;
        QTest::newRow("italic only") << QStringLiteral("DejaVu Sans Mono") << 11.5 << false << true;
    }

    void fontTravelsBetweenWidgets()
    {
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QLabel from(QStringLiteral("from"));
        QLabel to(QStringLiteral("to"));
        QFont font(family);
        font.setPointSizeF(points);
        font.setBold(bold);
        font.setItalic(italic);
        from.setFont(font);

        dataStore holder;
        WidgetFontTarget source(&from);
        holder.SaveFont(&source);
        QCOMPARE(holder.fontName, family);
        QCOMPARE(double(holder.fontSize), points);
        QCOMPARE(holder.fontBold, bold);
        QCOMPARE(holder.fontItalic, italic);
        // The height is measured when the font is saved, so it has to equal a direct measurement
        // of the same font with the same unit number.
        QCOMPARE(double(holder.fontHeight), GetTextHeight(QStringLiteral("M"), font, 1));

        WidgetFontTarget target(&to);
        holder.LoadFont(&target);
        QCOMPARE(to.font().family(), family);
        QCOMPARE(to.font().pointSizeF(), points);
        QCOMPARE(to.font().bold(), bold);
        QCOMPARE(to.font().italic(), italic);
    }

    // A target whose window is gone has no font: the holder reports and keeps what it had.
    void deletedWidgetHasNoFont()
    {
        // The label lives on the heap so that it can be deleted while its target still exists.
        auto *label = new QLabel;
        WidgetFontTarget target(label);
        delete label;
        QVERIFY(!target.available());
        dataStore holder;
        holder.fontName = QStringLiteral("kept");
        int reports = 0;
        setTraceReporter([&reports](int, int, int, const QString &, const QString &) { ++reports; });
        holder.SaveFont(&target);
        holder.LoadFont(&target);
        // ReportError is set before the comparisons: a failed QCOMPARE returns at once, and the
        // counting lambda refers to a local variable that would then be gone.
        setTraceReporter(ReportError);
        QCOMPARE(reports, 2);
        QCOMPARE(holder.fontName, QStringLiteral("kept"));
    }

    // The printer keeps the font it is given and measures it at its own resolution: in twips
    // the height of "M" is about the screen's, in the printer's pixels that many times more.
    void printerKeepsAndMeasuresItsFont()
    {
        QTemporaryDir folder;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("fonts.pdf")));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(12);
        font.setItalic(true);

        dataStore holder;
        holder.fontName = font.family();
        holder.fontSize = 12;
        holder.fontItalic = true;
        PrinterFontTarget inTwips(&printer, 1);
        holder.LoadFont(&inTwips);
        QCOMPARE(inTwips.font().family(), font.family());
        QCOMPARE(inTwips.font().pointSizeF(), 12.0);
        QVERIFY(inTwips.font().italic());

        dataStore measured;
        measured.SaveFont(&inTwips);
        // Unit 1 measures in twips, 1440 to the inch, which makes screen and printer comparable
        // despite their different resolutions.
        const double screenTwips = GetTextHeight(QStringLiteral("M"), font, 1);
        // The 30 twips allowed are 1.5 points, or two pixels at 96 dots per inch, since font
        // metrics round differently at each resolution.
        QVERIFY2(qAbs(measured.fontHeight - screenTwips) < 30,
                 qPrintable(QStringLiteral("%1 against %2").arg(measured.fontHeight).arg(screenTwips)));

        PrinterFontTarget inPixels(&printer, 3);
        inPixels.setFont(font);
        // Twips become inches, then dots: 280 twips at 1200 dots per inch would be 280 / 1440 *
        // 1200, about 233 pixels. A tenth of that is tolerated.
        const double expectedPixels = screenTwips / 1440.0 * printer.logicalDpiY();
        QVERIFY(qAbs(inPixels.textHeight(QStringLiteral("M")) - expectedPixels) < expectedPixels * 0.1);
    }
};

QV_TEST_MAIN(tst_ui_fonts)
#include "tst_ui_fonts.moc"
