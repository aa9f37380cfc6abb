// A record printed from a real record window as the basic report's form: captions and the
// values the window shows (an unsaved edit included), in the order of the form's tabs, written
// by the virtual "PDF" printer.

#include "DataWindowFixture.h"
#include "PdfText.h"
#include "PromptResponder.h"
#include "TestMain.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/query/QueryResultCache.h"
#include "records/editors/FieldEditor.h"
#include "records/windows/dataWindowHost.h"
#include "records/windows/ucDataWindow.h"
#include "reports/BasicReportRun.h"
#include "reports/PageMetrics.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Registry.h"
#include "ui/printing/PrinterServices.h"
#include "ui/printing/frmPrintPreview.h"
#include "values/DateSettings.h"

#include <QLineEdit>
#include <QTemporaryDir>

namespace {

class QuietHost : public dataWindowHost
{
public:
    void stateChange() override {}
    void focusChange() override {}
    void RefreshToolbarPermissions() override {}
    void CloseSelf() override {}
    void RefreshFormTitle() override {}
    void EnlargeToDataWindowOnDemand(dataWindowInterface *) override {}
    QLabel *picDWicon() const override { return nullptr; }
    bool bIsModalForm() const override { return false; }
    void SetStatusPanelText(const QString &) override {}
    bool isMainWindow() const override { return false; }
    bool isHostEnabled() const override { return true; }
    bool isActiveForm() const override { return true; }
    void RefreshTabCaption() override {}
    QWidget *GetTabDataObject() const override { return nullptr; }
    void closeDataBrowserTab(bool) override {}
};

// The record form of project 1 in a real record window, its name edited but not saved,
// printed on the "PDF" printer: the text of the file written.
QString printedEditedRecord(DataWindowFixture &fx)
{
    QuietHost host;
    ucDataWindow window;
    window.setHost(&host);
    window.resize(820, 560);
    window.InitializeDataWindow(fx.catalog(QStringLiteral("KT_Projects")), 6, 1);
    window.ReloadDataWindow(1, -1, false);
    auto *name = dynamic_cast<FieldEditor *>(window.panelItem(fx.fieldID(QStringLiteral("KT_Projects.KC_Name"))));
    if (!name)
        return QString();
    if (auto *edit = name->findChild<QLineEdit *>())
        edit->setText(QStringLiteral("Apollo Edited"));

    if (!SelectCurrentPrinter(pdfPrinterName))
        return QString();
    SetCurrentPrinterPaper(9);
    SetCurrentPrinterOrientation(1);
    dbReportTemplate &t = RenewCurrentReportTemplate();
    t.LoadDefaultReportPropertiesFromRegistry();
    GetPrinterMetrics(pageMetrics(), 7);

    auto request = std::make_shared<dataStore>();
    request->dtObjectType = 5;
    request->dtScope = 15;
    request->dtTargetDW = &window;
    request->dtSelRecList = {1};
    frmPrintPreview preview;
    preview.setPrintData(request);
    preview.PrintRequestedData(otPrinter);
    return preview.cRetPrintResult() == 1 ? QvTest::pdfText(preview.lastWrittenFile()) : QString();
}

} // namespace

class tst_records_print : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        setAppRunning(true);
        FillGlobalTables();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        globalConfig().formLabelAlignment = 3;
        SavePrefSetting(QStringLiteral("PdfOutputFolder"), m_root.path() + QStringLiteral("/prints"));
        SavePrefSetting(QStringLiteral("PdfPrinterStrip"), QStringLiteral("0"));
    }

    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // Captions and values of the shown record, in form order, an unsaved edit as edited.
    void recordFormFromARealWindow()
    {
        PromptResponder prompts;
        QueryResultCache::clear();
        DataWindowFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/data/")));
        const QString text = printedEditedRecord(fx);
        QVERIFY(!text.isEmpty());
        QStringList lines;
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (!line.simplified().isEmpty())
                lines << line.simplified().replace(QLatin1String(" :"), QLatin1String(":"));
        const auto lineOf = [&lines](const QString &start) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines.at(i).startsWith(start))
                    return i;
            return -1;
        };
        QVERIFY2(lines.value(0).startsWith(QLatin1String("Apollo")), qPrintable(text));
        const int nameAt = lineOf(QStringLiteral("Name: Apollo Edited"));
        const int budgetAt = lineOf(QStringLiteral("Budget: 250"));
        const int notesAt = lineOf(QStringLiteral("Notes:"));
        QVERIFY2(nameAt > 0 && budgetAt > nameAt && notesAt > budgetAt, qPrintable(text));
        QVERIFY(lineOf(QStringLiteral("Status: Running")) > nameAt);
        // A relationship field that lists records prints no line.
        QCOMPARE(lineOf(QStringLiteral("Tasks:")), -1);
    }

    // A caption column as wide as the page leaves a value no room beside it: the value goes to
    // the next line instead of being left out.
    void valueBesideAFullWidthCaptionColumn()
    {
        PromptResponder prompts;
        QueryResultCache::clear();
        DataWindowFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/data/")));
        fx.field(QStringLiteral("KT_Projects.KC_Notes"))->colLocalName =
            QStringLiteral("Notes of the project, with every detail the team has gathered about its plan and its budget")
                .repeated(2);
        const QString text = printedEditedRecord(fx);
        QVERIFY2(text.contains(QLatin1String("Apollo Edited")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Running")), qPrintable(text));
    }
};

QV_TEST_MAIN(tst_records_print)
#include "tst_records_print.moc"
