#pragma once

#include <QString>

#include <memory>

class ProgressReporter;
class QObject;
class ReportDrawTarget;
class dataStore;

// The output targets of a run.
enum OutputTarget { otPreviewPages = 51, otPrinter = 52 };

// What a report run needs of the window that owns it: the printer, new preview pages, the page
// stack's viewport and status bar, and the window the progress task calls back.
class ReportRunHost
{
public:
    virtual ~ReportRunHost() = default;
    // The printer of the run (owned by the host, valid until the next call). With forPrinting the
    // printer's document is prepared (a printer run); otherwise it only measures.
    virtual ReportDrawTarget *OpenPrinterTarget(bool forPrinting) = 0;
    // Adds preview page n (from 1) to the stack and gives its target; nullptr when it fails.
    virtual ReportDrawTarget *AddPreviewPage(int pageNo) = 0;
    virtual void UnloadPreviewPages() = 0;
    // The viewport measures its pages again.
    virtual void UpdateObjectLocations() = 0;
    // Panel 1 of the status bar.
    virtual void setStatusText(const QString &text) = 0;
    // The hourglass pointer on (true) and off.
    virtual void setBusyPointer(bool busy) = 0;
    // The window the progress task calls back (a PrintRunForm).
    virtual QObject *progressParentForm() = 0;
    // A printer run ended without a cancel (the document is ended).
    virtual void printerRunCompleted() = 0;
    // Whether preview pages show the object boundaries (margins, unprintable strips, text
    // areas); only the custom report draws them.
    virtual bool showBoundaries() const = 0;
};

// One rendering of a report, the basic or the custom one, on the printer or on preview pages:
// the request, the target, and how the printer's document starts and ends.
//
// A printer run opens the printer's document with a blank at the first margin. A run that fails
// (the printer refuses to draw, or there is no printer) is cancelled and shows "Printer returned
// error or print canceled by user" once. At the end a cancelled printer run abandons the document
// (KillDoc, then EndDoc); a completed one ends it (EndDoc), sets cRetPrintResult to 1 and tells
// the host.
class ReportRun
{
public:
    virtual ~ReportRun();

    // ---- public of the window -----------------------------------------------------------------
    std::shared_ptr<dataStore> dsPrintData;   // the request
    int cRetPrintResult = -2;                 // 1 after a completed printer run
    double previewScale = 1;                  // preview centimetres per paper centimetre

    // Runs one rendering on the target (51 preview pages, 52 printer) under the progress window
    // (task 25) and returns when it is over.
    virtual void PrintRequestedData(int target) = 0;
    // The run itself, called back by the progress window.
    virtual void ProgressPrintRequestedData(ProgressReporter &progress) = 0;

    // ---- run state ----------------------------------------------------------------------------
    int curTarget = otPreviewPages;
    bool bCanceled = false;

protected:
    explicit ReportRun(ReportRunHost *host);

    // The output's start: a preview clears the preview pages; a printer run opens the printer's
    // document, and fails without a printer or when the printer refuses the blank.
    void StartOutput();
    // Cancels the run; the first failure of a run turns the hourglass off and shows the message.
    void failRun();
    // The end of a printer run (nothing for a preview): abandons the document of a cancelled run,
    // ends it and, without a cancel, sets cRetPrintResult to 1 and tells the host.
    void EndPrinterDocument();

    ReportRunHost *m_host;
    ReportDrawTarget *m_printer = nullptr;
    bool m_failed = false;
};
