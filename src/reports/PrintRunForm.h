#pragma once

class ProgressReporter;

// A window that renders a report run inside the progress window: the progress task of printing
// (code 25) calls ProgressPrintRequestedData of the window handed to it as its parentForm. The
// basic and the custom report windows both implement it; RegisterPrintRunTask installs the one
// task member for both.
class PrintRunForm
{
public:
    virtual ~PrintRunForm() = default;
    // The run: draws every page, reporting to the progress window and polling its Cancel.
    virtual void ProgressPrintRequestedData(ProgressReporter &progress) = 0;
};

// Registers the member of the printing task (once; the start-up code calls it).
void RegisterPrintRunTask();
