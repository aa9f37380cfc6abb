#pragma once

#include <functional>
#include <memory>

class QWidget;
class dataStore;

// What the print dialog needs of a report window, the basic report's (frmPrintPreview) or the
// custom report's: the request, a modal preview that renders itself and offers its own print, a
// print straight to the printer without showing the window (PrintRequestedData with 52), and
// the result (cRetPrintResult 1 after a completed printer run).
class ReportPreviewWindow
{
public:
    virtual ~ReportPreviewWindow() = default;
    virtual void setPrintData(std::shared_ptr<dataStore> request) = 0;
    virtual int cRetPrintResult() const = 0;
    virtual void PrintRequestedData(int target) = 0;
    // Shows the window modally and returns when it has closed.
    virtual int showModal() = 0;
};

// Makes the custom report window over an owner. The custom report code installs it; while none
// is installed the print dialog does not offer "Custom Reporting".
using CustomReportWindowMaker = std::function<std::unique_ptr<ReportPreviewWindow>(QWidget *owner)>;
void setCustomReportWindowMaker(CustomReportWindowMaker maker);
const CustomReportWindowMaker &customReportWindowMaker();
