#pragma once

#include <QString>

// What a long operation sees of the progress window that runs it: it sets the maximum, then
// reports each step and an info line, and polls the cancel flag between steps. Every value
// and info assignment lets the interface breathe (at most every 0.1 s), so the operation never
// processes events itself. The progress window implements it; tests record through it.
class ProgressReporter
{
public:
    virtual ~ProgressReporter() = default;

    // Sets the maximum and starts again from 0. A maximum of 0 shows no progress.
    virtual void topProgressValue(double maximum) = 0;
    // The current value plus one.
    virtual void IncrementProgressByOne() = 0;
    // The current value (at most the maximum). A cancel pressed since the last value becomes
    // retIsCanceled() here, so an operation sees it at a progress step.
    virtual void curProgressValue(double value) = 0;
    // The info text shown under the bar (or in place of "% Completed:" when there is no
    // second line).
    virtual void curProgressInfo(const QString &info) = 0;
    // True once the user cancelled.
    virtual bool retIsCanceled() const = 0;
    // The result of the task just run (its member's return value).
    virtual int retResult() const = 0;
};
