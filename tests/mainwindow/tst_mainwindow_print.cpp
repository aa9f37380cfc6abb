// The print command in the real main window: a record tab and a catalog's list each open the
// registered print dialog with their request, and a direct print to the virtual "PDF" printer
// writes one file of what they show, which the program hands to the desktop.

#include "../records/DataWindowFixture.h"
#include "CommandFixture.h"
#include "PdfText.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "UserLocale.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/OneTimeTip.h"
#include "data/query/QueryResultCache.h"
#include "files/dbFile.h"
#include "mainwindow/RecordTabHost.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/ucDataWindow.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "system/Registry.h"
#include "system/ShellOpener.h"
#include "ui/WindowHelpers.h"
#include "ui/printing/PrinterServices.h"
#include "ui/printing/frmPrintSettings.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

using namespace CommandFixture;

namespace {

// The catalog's name, also used as the prefix of its fields: with ".KC_Budget" it gives
// "KT_Projects.KC_Budget".
const QString P = QStringLiteral("KT_Projects");

// Stands in for the desktop as long as it lives: the constructor registers it and the destructor
// sets the opener to null. It doesn't restore an earlier one, so only one should exist at a time.
class RecordingOpener : public ShellOpener
{
public:
    RecordingOpener() { setShellOpener(this); }
    ~RecordingOpener() override { setShellOpener(nullptr); }
    bool openUrl(const QUrl &url, QObject *) override
    {
        // Reports success without starting a viewer. The addresses add up over a whole test and
        // aren't cleared between two prints.
        urls << url;
        return true;
    }
    QList<QUrl> urls;
};

// The images of a PDF file as pdfimages lists them, one line each (the header left out).
QStringList pdfImages(const QString &file)
{
    // Needs the pdfimages tool. It prints two header lines, so mid(2) leaves one line for each
    // image. If the tool can't be started the output is empty, the list is empty too, and the
    // caller's count fails.
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    process.waitForFinished(60000);
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(2);
}

} // namespace

// A print runs from a click on the bar's button through the modal print dialog to a PDF in the
// output folder. The tests then read that file's text and images and look at what the opener was
// handed. initTestCase() stores the printer and folder as preferences, so the dialog needs nothing
// but a scope and its Print button. Each test builds its own database, grants the export right and
// opens its tab before printing.
class tst_mainwindow_print : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends in a slash because folder names are appended to it directly. m_prints has none and is
    // used through QDir.
    QString m_dataRoot;
    QString m_prints;
    std::unique_ptr<frmHiddenTools> m_tools;

    // Reads the folder anew at each call. A folder that doesn't exist gives an empty list, which
    // is the state init() leaves behind.
    QStringList printed() const
    {
        QStringList files;
        for (const QString &name : QDir(m_prints).entryList({QStringLiteral("*.pdf")}, QDir::Files))
            files << QDir(m_prints).filePath(name);
        return files;
    }

    // Presses the command bar's Print and, in the print dialog, the scope button and Print.
    void printThroughTheDialog(ucToolBar *bar, int scopeButton, bool *dialogShown)
    {
        // The handler has to be registered before the click, because the click doesn't return
        // until the modal dialog has closed. The pointer dialogShown is copied into the handler,
        // so the caller's flag must live until then.
        QvTest::whenModalShown([](QWidget *w) { return w->objectName() == QLatin1String("frmPrintSettings"); },
                               [=](QWidget *w) {
                                   auto *dialog = qobject_cast<frmPrintSettings *>(w);
                                   *dialogShown = true;
                                   // A scope that isn't offered is left alone and the dialog's own
                                   // choice stands.
                                   if (dialog->rdScope[scopeButton]->isEnabled())
                                       dialog->rdScope[scopeButton]->click();
                                   dialog->cmdPrint->click();
                                   // If Print left the dialog open, it is closed here. Otherwise
                                   // the click would never return and the test would hang instead
                                   // of failing at its checks.
                                   if (dialog->isVisible())
                                       dialog->reject();
                               });
        // A failed check leaves only this helper. The caller's flag then stays false and its own
        // QVERIFY(shown) ends the test.
        QVERIFY(bar->button(tbPrint)->isEnabled());
        QTest::mouseClick(bar->button(tbPrint), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        m_prints = m_root.path() + QStringLiteral("/prints");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        setLocaleValues(LocaleValues());
        FillGlobalTables();
        m_tools = std::make_unique<frmHiddenTools>();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        globalConfig().toolbarButtonStyle = 4;
        // The preferences are stored before any dialog is opened, so each print goes to the
        // virtual printer and into the test's own temporary folder.
        SavePrefSetting(QStringLiteral("PdfOutputFolder"), m_prints);
        SavePrefSetting(QStringLiteral("PdfPrinterStrip"), QStringLiteral("0"));
        SavePrefSetting(QStringLiteral("PrintDeviceName"), pdfPrinterName);
        SavePrefSetting(QStringLiteral("PrintPaperSize"), QStringLiteral("9"));
    }

    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
        environmentValues() = EnvironmentValues();
        setDataWindowFactory({});
        setDataWindowFormFactory({});
        setActiveFormHook({});
        // The tests count the files in this folder, so it must not hold any from an earlier test
        // or data row.
        QDir(m_prints).removeRecursively();
    }

    // Drops the record tab factory and the hook, which refers to the test's local window, after
    // failed tests too.
    void cleanup()
    {
        setDataWindowFactory({});
        setActiveFormHook({});
    }

    // The record tab prints what it shows, the picture of its file box included; the list
    // prints the budget in the field's number format, as the list shows it.
    void printARecordTabAndAList()
    {
        // Locals are destroyed in reverse order. The window is created last and so goes first,
        // while the database, the opener and the prompt responder it may use are still there.
        PromptResponder prompts;
        RecordingOpener opener;
        DataWindowFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        fx.ann.prefNewWinForNewDW = false;
        // Catalogs of type 1 show on the desktop, the others don't.
        for (dbTable *table : allTablesByID()) {
            table->optDisplayOnDesktop = table->tableType == 1;
            table->authExportAnyUser = table->authExportOwner = true;   // printing needs the export right
        }
        dbDesObject *budget = fx.field(P + QStringLiteral(".KC_Budget"))->designObject();
        QVERIFY(budget);
        // The budget of 250 is below one thousand, so the separator doesn't show and the expected
        // text is "250 EUR", made of the number and the text after it.
        budget->numUseThousandSep = true;
        budget->numAfterText = QStringLiteral(" EUR");
        // A picture of a single colour is enough, because the test only counts the images in the
        // PDF.
        QImage photo(160, 120, QImage::Format_RGB32);
        photo.fill(QColor(30, 90, 200));
        const QString photoPath = m_root.path() + QStringLiteral("/photo.png");
        QVERIFY(photo.save(photoPath));
        dbFile file;
        file.storeMode = 1;
        file.originalFullPath = photoPath;
        file.originalFileName = QStringLiteral("photo.png");
        file.isShared = true;
        // Has to come before the update below, which writes the file's ID into the project's photo
        // field. The picture stays in the temporary folder for the whole run.
        QCOMPARE(file.storeAsLink(4, nullptr), 1);
        QString error;
        // Written straight to the database before the window opens project 1, so the record is
        // loaded with its photo.
        QVERIFY2(CatalogBuilder::run({QStringLiteral("UPDATE KT_Projects SET KC_Photo = %1 WHERE ID = 1").arg(file.ID)}, &error),
                 qPrintable(error));
        RecordTabHost::installFactory();
        dbTable *projects = fx.catalog(P);
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        QApplication::setActiveWindow(window.get());
        ucToolBar *bar = window->uctToolBar();

        // A record tab: its one record, as the window shows it.
        bool modal = false;
        window->OpenNewDataWindow(projects, 1, 6, nullptr, 0, nullptr, modal);
        auto *record = qobject_cast<ucDataWindow *>(window->tbDataBrowser()->GetTabDataObject(0));
        QVERIFY(record);
        // Waits in the event loop until the record is on screen, since the print shows what the
        // window shows.
        QTRY_VERIFY(record->isVisible());
        bar->RefreshToolbarPermissions();
        bool shown = false;
        // Scope 0 prints the open record, while scope 1, used for the list below, prints the whole
        // view.
        printThroughTheDialog(bar, 0, &shown);
        QVERIFY(shown);
        QCOMPARE(printed().size(), 1);
        const QString recordText = QvTest::pdfText(printed().first());
        QVERIFY2(recordText.contains(QLatin1String("Apollo")) && recordText.contains(QLatin1String("Running"))
                     && recordText.contains(QLatin1String("Budget: 250 EUR")) && recordText.contains(QLatin1String("Photo:")),
                 qPrintable(recordText));
        const QStringList images = pdfImages(printed().first());
        // Exactly one image: none would mean that the photo was left out, more than one that
        // something else was drawn as a picture.
        QVERIFY2(images.size() == 1, qPrintable(images.join(u'\n')));
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("print-record-with-picture"));
        QCOMPARE(opener.urls.size(), 1);
        // The opened address must be the very file that was printed, not just any PDF.
        QCOMPARE(opener.urls.first().toLocalFile(), printed().first());
        window->CloseAllDataTabs(true, 0);

        // The catalog's list, every record of its view.
        QDir(m_prints).removeRecursively();
        window->OpenNewDataTable(projects, 0);
        QVERIFY(qobject_cast<ucDataTable *>(window->tbDataBrowser()->GetTabDataObject(0)));
        shown = false;
        printThroughTheDialog(bar, 1, &shown);
        QVERIFY(shown);
        QCOMPARE(printed().size(), 1);
        const QString listText = QvTest::pdfText(printed().first());
        // The title comes first on the page. Two different projects show that the list was printed
        // and not just the current record.
        QVERIFY2(listText.trimmed().startsWith(QLatin1String("Projects")) && listText.contains(QLatin1String("Apollo"))
                     && listText.contains(QLatin1String("Borealis")) && listText.contains(QLatin1String("250 EUR")),
                 qPrintable(listText));
        QCOMPARE(opener.urls.size(), 2);
        window->CloseAllDataTabs(true, 0);
    }

    // The printed list sizes its cells itself: a date in the long format of the user's language
    // prints whole, the other columns giving it room.
    void printedListShowsLongDatesWhole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("started");
        // Both rows expect the same day, 1 March 2024, written out with its weekday in the
        // language of the row.
        QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral("Freitag, 1. März 2024");
        QTest::newRow("fr_FR") << QStringLiteral("fr_FR") << QStringLiteral("vendredi 1 mars 2024");
    }
    void printedListShowsLongDatesWhole()
    {
        QFETCH(QString, locale);
        QFETCH(QString, started);
        // Set before the database and the window are built, so that everything created in the test
        // uses this language.
        UserLocale language(locale);
        PromptResponder prompts;
        RecordingOpener opener;
        DataWindowFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        fx.ann.prefNewWinForNewDW = false;
        for (dbTable *table : allTablesByID()) {
            table->optDisplayOnDesktop = table->tableType == 1;
            table->authExportAnyUser = table->authExportOwner = true;
        }
        // Format 3 gives the long date with the weekday, the widest text that this column has to
        // hold here.
        fx.field(P + QStringLiteral(".KC_Start"))->designObject()->optDateFormat = 3;
        RecordTabHost::installFactory();
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        QApplication::setActiveWindow(window.get());
        window->OpenNewDataTable(fx.catalog(P), 0);
        QVERIFY(qobject_cast<ucDataTable *>(window->tbDataBrowser()->GetTabDataObject(0)));
        bool shown = false;
        printThroughTheDialog(window->uctToolBar(), 1, &shown);
        QVERIFY(shown);
        QCOMPARE(printed().size(), 1);
        const QString listText = QvTest::pdfText(printed().first());
        // The full text is searched for, so a date cut off at the edge of its cell fails. The
        // project's name shows that its column was not lost in making room.
        QVERIFY2(listText.contains(started) && listText.contains(QLatin1String("Apollo")), qPrintable(listText));
        window->CloseAllDataTabs(true, 0);
    }
};

// As Q_OBJECT is used inside a .cpp file, the moc output is included after the main function.
QV_TEST_MAIN(tst_mainwindow_print)
#include "tst_mainwindow_print.moc"
