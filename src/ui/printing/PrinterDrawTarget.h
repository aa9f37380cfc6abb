#pragma once

#include "reports/PainterDrawTarget.h"

class QPrinter;

// The drawing target of a printer run on the current printer. Its painting origin is the
// printable area's corner: the printer's margins are set to the unprintable strips of
// pageMetrics(), whose left and top strips are the target's offsets. KillDoc abandons the job:
// a system queue's job is aborted (QPrinter::abort), a PDF being written is deleted.
class PrinterDrawTarget : public PainterDrawTarget
{
public:
    // forPrinting: the document is prepared under that name (the PDF file chosen); otherwise
    // the target only measures and never opens a document.
    PrinterDrawTarget(QPrinter &printer, bool forPrinting, const QString &documentName);

    // The PDF file a printer run on "PDF" writes; "" for a system queue or a measuring target.
    QString writtenFile() const { return outputFile; }

protected:
    void abortDevice() override;

private:
    QPrinter &m_printer;
};
