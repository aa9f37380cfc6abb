/*
 * Starts and ends the output of a report run and keeps its cancel state. StartOutput comes before
 * the drawing and EndPrinterDocument after it; both pass printer failures to failRun, whose
 * bCanceled decides how the document ends.
 */
#include "reports/ReportRun.h"

#include "common/MessageBox.h"
#include "reports/ReportDrawTarget.h"
#include "reports/dbReportTemplate.h"

ReportRun::ReportRun(ReportRunHost *host) : m_host(host)
{
}

ReportRun::~ReportRun() = default;

void ReportRun::StartOutput()
{
    if (curTarget == otPreviewPages) {
        if (m_host)
            m_host->UnloadPreviewPages();
        return;
    }
    if (!m_printer) {
        failRun();
        return;
    }
    // A blank at the first margin opens the printer's document.
    const dbReportTemplate &t = currentReportTemplate();
    m_printer->SetCursorX(t.prefMarginLeft);
    m_printer->SetCursorY(t.prefMarginTop);
    m_printer->PrintText(QStringLiteral(" "));
    if (m_printer->failed())
        failRun();
}

void ReportRun::failRun()
{
    bCanceled = true;
    // bCanceled is set again on every call, but the pointer and message are handled only once.
    if (m_failed)
        return;
    m_failed = true;
    if (m_host)
        m_host->setBusyPointer(false);
    ShowMessageBox(QStringLiteral("Printer returned error or print canceled by user"), 2, 0,
                   QStringLiteral("Print Canceled"));
}

void ReportRun::EndPrinterDocument()
{
    if (curTarget != otPrinter || !m_printer)
        return;
    // Catches a refusal that came after StartOutput; failRun sets bCanceled, so the test below
    // abandons the document.
    if (m_printer->failed() && !m_failed)
        failRun();
    if (bCanceled)
        m_printer->KillDoc();
    else
        cRetPrintResult = 1;
    m_printer->EndDoc();
    if (!bCanceled && m_host)
        m_host->printerRunCompleted();
}
