#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
struct PageMetrics;

// The program's printers and its one current printer.
//
// The printers are the system's print queues (QPrinterInfo) and one virtual printer "PDF",
// always listed last, that writes PDF files; a system queue that is itself named "PDF" is left
// out, so every device name is unique. The current printer is one QPrinter of high resolution,
// made on first use on the system's default queue (or "PDF" when there is none) and installed
// as currentPrinter(), so that measuring for the printer (GetTextHeight with target 52, the
// hidden tool window's printer measures) uses it; it lives until the program ends. Choosing a
// device, a paper, an orientation or copies changes that one printer.
//
// The "PDF" printer prints on the template's paper, a custom size included; its unprintable
// strips are the "Pref" setting PdfPrinterStrip (centimetres, default 0, on every side), and its
// files go to the folder of the "Pref" setting PdfOutputFolder (default Quorvel/prints in the
// user's documents folder): the document name with every character other than a letter, digit,
// blank, "-" or "_" replaced by "_", "_" and the time stamp yyyymmddhhnnss, ".pdf"; never outside
// that folder. It writes one copy; system queues take the copies asked for.

// The device name of the virtual PDF printer.
extern const QString pdfPrinterName;

// The current printer, made and installed on first use.
QPrinter &CurrentPrinterDevice();
// Its device name.
QString CurrentPrinterName();
bool CurrentPrinterIsPdf();

// The device names of every printer, the system's in its order, then "PDF".
QStringList InstalledPrinterNames();
// The device name of the printer whose name equals the name exactly (case-sensitive); else the
// current printer's; empty (reported) when neither is installed.
QString GetPrinterByName(const QString &deviceName);
// Makes the printer of that device name the current printer, keeping its paper and
// orientation where the device offers them. False, nothing changed, when there is no such
// printer.
bool SelectCurrentPrinter(const QString &deviceName);

// The paper code of the current printer's paper; 0 for a size without a code.
int CurrentPrinterPaperCode();
// Sets the current printer's paper. Code 256 (the template's custom size) is given only to the
// "PDF" printer, as the current template's custom width and height; a real printer keeps its
// paper. A code no size has changes nothing.
void SetCurrentPrinterPaper(int paperCode);
// 1 portrait, 2 landscape.
void SetCurrentPrinterOrientation(int orientation);
int CurrentPrinterOrientation();
// Copies of a print run on a system queue; the "PDF" printer always writes one.
void SetCurrentPrinterCopies(int copies);

// Recomputes the metrics for the current printer, its paper and orientation, in the unit
// (7 centimetres), with the current report template's custom size for paper code 256.
void GetPrinterMetrics(PageMetrics &metrics, int scaleUnit);
// Replaces the metrics' paper list by the current printer's papers in the device's order (a
// fixed list for "PDF"); one entry "Default" with the printer's current paper code when the
// device reports none.
void GetPrinterPaperNames(PageMetrics &metrics);

// The file the "PDF" printer writes for a document of that name, now (see above).
QString PdfOutputPath(const QString &documentName);
// Prepares the current printer for a print run of that document: its name and, for "PDF", the
// output file (its folder made when missing). The path written, or "" for a system queue.
QString BeginPrinterDocument(const QString &documentName);

// Tells the report model how to read the current printer's device name and paper, and lets
// currentPrinter() make the current printer on first use; the start-up code calls it.
void RegisterPrinterServices();
