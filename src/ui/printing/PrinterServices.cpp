/*
 * Keeps one QPrinter with its device name and PDF flag in a single static state, and routes each
 * query or change of device, paper, orientation and copies through it. CurrentPrinterDevice()
 * creates and configures that printer on demand, so functions call it before they read the state.
 * A print run passes through BeginPrinterDocument, which for PDF output picks a fresh file name.
 * RegisterPrinterServices hooks the same printer into the report code, and releasePrinter undoes
 * this when the application object goes.
 */
#include "ui/printing/PrinterServices.h"

#include "common/Clock.h"
#include "common/Trace.h"
#include "reports/PageMetrics.h"
#include "reports/PaperCodes.h"
#include "reports/ReportLengths.h"
#include "reports/dbReportTemplate.h"
#include "system/Registry.h"
#include "ui/CurrentPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

const QString pdfPrinterName = QStringLiteral("PDF");

namespace {

// Trace numbers: a procedure reports its entry with the positive number and an error with the
// negated one.
enum {
    procGetPrinterByName = 23150,
    procGetPrinterMetrics = 23151,
    procGetPrinterPaperNames = 23152,
    procSelectCurrentPrinter = 23153,
};

// deviceName and pdf mean something only once printer is set; SelectCurrentPrinter must change
// them together with the device.
struct PrinterState {
    QPrinter *printer = nullptr;
    QString deviceName;
    bool pdf = false;
};

PrinterState &state()
{
    static PrinterState printerState;
    return printerState;
}

// Runs as a Qt post routine, so the printer is deleted while the application shuts down rather
// than during static destruction.
void releasePrinter()
{
    PrinterState &s = state();
    // The maker goes first; otherwise asking for currentPrinter() below could create a printer
    // again in the middle of the release.
    setCurrentPrinterMaker({});
    if (currentPrinter() == s.printer)
        setCurrentPrinter(nullptr);
    delete s.printer;
    // Resetting the state clears the dangling pointer, and a later CurrentPrinterDevice() would
    // start afresh.
    s = PrinterState();
}

// The system's queues, without one named like the virtual printer.
QStringList systemPrinterNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.removeAll(pdfPrinterName);
    return names;
}

void usePdf(QPrinter &printer)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setCopyCount(1);
}

// The papers the "PDF" printer offers.
const QList<QPageSize::PageSizeId> pdfPaperSizes = {
    QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter, QPageSize::Legal,
    QPageSize::Executive, QPageSize::Tabloid, QPageSize::DLE, QPageSize::C5E, QPageSize::Comm10E};

// Turns a document name into a plain file name part: "Q1/Sales: North" becomes "Q1_Sales_ North".
// Dots and slashes are replaced too, so a name such as "../x" ends up as "___x" and cannot climb
// out of the output folder. An empty or blank name becomes "print".
QString cleanedDocumentName(const QString &documentName)
{
    QString name;
    for (const QChar c : documentName)
        name += c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_')
                    ? c
                    : QLatin1Char('_');
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("print") : name;
}

QString pdfOutputFolder()
{
    const QString fallback = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                 .filePath(QStringLiteral("Quorvel/prints"));
    const QString folder = GetPrefSetting(QStringLiteral("PdfOutputFolder"), fallback).trimmed();
    // A setting that holds only blanks counts as not set and gives the default folder as well.
    return QDir::cleanPath(folder.isEmpty() ? fallback : folder);
}

} // namespace

QPrinter &CurrentPrinterDevice()
{
    PrinterState &s = state();
    if (!s.printer) {
        s.printer = new QPrinter(QPrinter::HighResolution);
        const QString systemDefault = QPrinterInfo::defaultPrinterName();
        // A default queue that is itself named "PDF" is treated as no default, because that name
        // belongs to the virtual printer.
        if (!systemDefault.isEmpty() && systemDefault != pdfPrinterName) {
            s.printer->setOutputFormat(QPrinter::NativeFormat);
            s.printer->setPrinterName(systemDefault);
            s.deviceName = systemDefault;
        } else {
            usePdf(*s.printer);
            s.deviceName = pdfPrinterName;
            s.pdf = true;
        }
        // Installed only after the device is configured, so that code asking for currentPrinter()
        // gets a finished one.
        setCurrentPrinter(s.printer);
        qAddPostRoutine(releasePrinter);
    }
    return *s.printer;
}

QString CurrentPrinterName()
{
    CurrentPrinterDevice();
    return state().deviceName;
}

bool CurrentPrinterIsPdf()
{
    CurrentPrinterDevice();
    return state().pdf;
}

QStringList InstalledPrinterNames()
{
    QStringList names = systemPrinterNames();
    names << pdfPrinterName;
    return names;
}

// An exact match wins; otherwise the current printer stands in, provided it is still among the
// installed ones. That check matters because a queue can disappear while the program runs.
QString GetPrinterByName(const QString &deviceName)
{
    TraceProcedure(procGetPrinterByName);
    const QStringList names = InstalledPrinterNames();
    if (names.contains(deviceName, Qt::CaseSensitive))
        return deviceName;
    const QString current = CurrentPrinterName();
    if (names.contains(current, Qt::CaseSensitive))
        return current;
    TraceProcedure(-procGetPrinterByName, 482, __LINE__, QStringLiteral("No printer named ") + deviceName);
    return QString();
}

bool SelectCurrentPrinter(const QString &deviceName)
{
    TraceProcedure(procSelectCurrentPrinter);
    if (deviceName.isEmpty() || !InstalledPrinterNames().contains(deviceName, Qt::CaseSensitive))
        return false;
    // Creates the printer if needed before the state is compared, since deviceName is empty until
    // then.
    QPrinter &printer = CurrentPrinterDevice();
    PrinterState &s = state();
    if (s.deviceName == deviceName)
        return true;
    // Paper and orientation are read before the switch, because changing the output format or the
    // device can replace the page layout; they are applied again at the end.
    const QPageSize pageSize = printer.pageLayout().pageSize();
    const QPageLayout::Orientation orientation = printer.pageLayout().orientation();
    if (deviceName == pdfPrinterName) {
        usePdf(printer);
        s.pdf = true;
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(deviceName);
        s.pdf = false;
    }
    s.deviceName = deviceName;
    printer.setPageSize(pageSize);
    printer.setPageOrientation(orientation);
    return true;
}

int CurrentPrinterPaperCode()
{
    return PaperCodeOfPageSize(CurrentPrinterDevice().pageLayout().pageSize());
}

void SetCurrentPrinterPaper(int paperCode)
{
    QPrinter &printer = CurrentPrinterDevice();
    if (paperCode == customPaperCode) {
        // The printer was fetched above, so the pdf flag is already valid here.
        if (!state().pdf)
            return;
        const dbReportTemplate &custom = currentReportTemplate();
        // The template's custom size is in centimetres: 21 by 29.7 becomes 210 by 297 millimetres.
        // A zero or negative side leaves the paper as it is, and ExactMatch avoids snapping to a
        // standard size that is merely near.
        const QSizeF millimetres(double(custom.prefCustomPageWidth) * 10.0, double(custom.prefCustomPageHeight) * 10.0);
        if (millimetres.width() > 0 && millimetres.height() > 0)
            printer.setPageSize(QPageSize(millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        return;
    }
    const QPageSize size = PageSizeOfPaperCode(paperCode);
    if (size.isValid())
        printer.setPageSize(size);
}

void SetCurrentPrinterOrientation(int orientation)
{
    // Any value other than 2 gives portrait.
    CurrentPrinterDevice().setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int CurrentPrinterOrientation()
{
    return CurrentPrinterDevice().pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void SetCurrentPrinterCopies(int copies)
{
    QPrinter &printer = CurrentPrinterDevice();
    // Zero or a negative number of copies counts as one.
    printer.setCopyCount(state().pdf ? 1 : std::max(copies, 1));
}

void GetPrinterMetrics(PageMetrics &metrics, int scaleUnit)
{
    TraceProcedure(procGetPrinterMetrics);
    QPrinter &printer = CurrentPrinterDevice();
    QPageLayout layout = printer.pageLayout();
    if (state().pdf) {
        // A file has no unprintable strips of its own; the setting gives it a driver's.
        const double strip = std::max(0.0, ReadSettingLength(GetPrefSetting(QStringLiteral("PdfPrinterStrip"), QStringLiteral("0"))))
                             * 10.0;
        // The setting's centimetres become millimetres, with negative values raised to 0. The
        // strip serves as both the margins and the minimum margins of a local layout copy, so the
        // printer's own layout stays untouched.
        const QMarginsF margins(strip, strip, strip, strip);
        layout = QPageLayout(layout.pageSize(), layout.orientation(), margins, QPageLayout::Millimeter, margins);
    }
    // This calls the overload that computes from an explicit layout, not this function again.
    GetPrinterMetrics(metrics, layout, scaleUnit, printer.resolution(), currentReportTemplate());
}

void GetPrinterPaperNames(PageMetrics &metrics)
{
    TraceProcedure(procGetPrinterPaperNames);
    QList<QPageSize> sizes;
    if (CurrentPrinterIsPdf()) {
        for (QPageSize::PageSizeId id : pdfPaperSizes)
            sizes << QPageSize(id);
    } else {
        sizes = QPrinterInfo::printerInfo(CurrentPrinterName()).supportedPageSizes();
    }
    QList<PaperEntry> papers;
    QList<int> codes;
    for (const QPageSize &size : std::as_const(sizes)) {
        const int code = PaperCodeOfPageSize(size);
        // Sizes without a paper code are dropped, and of several sizes sharing a code the first
        // one keeps its name, so a code identifies one entry in the list.
        if (code == 0 || codes.contains(code))
            continue;
        codes << code;
        papers.append({size.name(), code});
    }
    if (papers.isEmpty())
        papers.append({QStringLiteral("Default"), CurrentPrinterPaperCode()});
    metrics.paperList = papers;
}

QString PdfOutputPath(const QString &documentName)
{
    const QString stem = cleanedDocumentName(documentName) + QLatin1Char('_')
                         + currentClock().now().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QDir folder(pdfOutputFolder());
    QString path = folder.filePath(stem + QStringLiteral(".pdf"));
    // Two prints of one document within the same second share a stem, so the name is counted up:
    // stem.pdf, stem_2.pdf, stem_3.pdf. The file is not created here, so the name is not reserved.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(stem + QStringLiteral("_%1.pdf").arg(n));
    return path;
}

QString BeginPrinterDocument(const QString &documentName)
{
    QPrinter &printer = CurrentPrinterDevice();
    printer.setDocName(documentName);
    if (!state().pdf)
        return QString();
    QDir().mkpath(pdfOutputFolder());
    // The path is computed once and reused, because it depends on the clock and on existing files;
    // a second call could give a different name.
    const QString path = PdfOutputPath(documentName);
    printer.setOutputFileName(path);
    printer.setCopyCount(1);
    return path;
}

void RegisterPrinterServices()
{
    // Measuring for the printer before any print window chose one makes the current printer.
    setCurrentPrinterMaker([] { return &CurrentPrinterDevice(); });
    // The hook reads the printer each time it is called, so a later change of device or paper
    // shows up without registering again.
    setCurrentPrinterDescriptionHook([] {
        PrinterDescription description;
        description.deviceName = CurrentPrinterName();
        description.paperCode = CurrentPrinterPaperCode();
        return description;
    });
}
