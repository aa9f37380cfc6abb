/*
 * Plays the window side of a report run: run calls back into this object for drawing targets, and
 * the object keeps the status text and counts the completed printer runs. Printing gets one target
 * over a PDF file, a preview one target over a picture for each added page, and these write to the
 * one shared log. Targets are owned here and handed out as raw pointers, which die at the next
 * OpenPrinterTarget or UnloadPreviewPages call.
 */
#pragma once

// A custom report window for tests: its printer is a PDF writer and its preview pages are
// pictures, both recording what the run draws in a DrawLog.

#include "RecordingDrawTarget.h"

#include "reports/CustomReportRun.h"
#include "reports/PrintRunForm.h"

#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPicture>

#include <memory>
#include <vector>

class CustomReportHostDouble : public QObject, public ReportRunHost, public PrintRunForm
{
public:
    explicit CustomReportHostDouble(QString pdfPath, double strip = 0) : pdfPath(std::move(pdfPath)), strip(strip) {}

    CustomReportRun run{this};
    DrawLog log;
    QString pdfPath;
    double strip = 0;
    QString status;
    int completed = 0;
    bool boundaries = false;

    ReportDrawTarget *OpenPrinterTarget(bool forPrinting) override
    {
        // The old target holds a raw pointer to the old writer, so it must go before the writer is
        // replaced.
        printer.reset();
        writer = std::make_unique<QPdfWriter>(pdfPath);
        writer->setResolution(1200);
        writer->setPageSize(QPageSize(QPageSize::A4));
        // The strip is in centimetres: 0.5 gives margins of 5 mm.
        writer->setPageMargins(QMarginsF(strip * 10, strip * 10, strip * 10, strip * 10), QPageLayout::Millimeter);
        // Without forPrinting the target gets no log, so its output never mixes with the entries
        // of a real run.
        printer = std::make_unique<RecordingDrawTarget>(forPrinting ? &log : nullptr, 1, writer.get(), 1200 / 2.54,
                                                        true, strip, strip);
        if (forPrinting)
            printer->outputFile = pdfPath;
        return printer.get();
    }
    ReportDrawTarget *AddPreviewPage(int pageNo) override
    {
        // The vector holds pointers, so its growth leaves the pictures that earlier pages draw on
        // in place.
        pictures.push_back(std::make_unique<QPicture>());
        pages.push_back(std::make_unique<RecordingDrawTarget>(&log, pageNo, pictures.back().get(),
                                                              run.previewScale * 96 / 2.54, false));
        return pages.back().get();
    }
    void UnloadPreviewPages() override
    {
        pages.clear();
        pictures.clear();
    }
    void UpdateObjectLocations() override {}
    void setStatusText(const QString &text) override { status = text; }
    void setBusyPointer(bool) override {}
    QObject *progressParentForm() override { return this; }
    void printerRunCompleted() override { ++completed; }
    bool showBoundaries() const override { return boundaries; }
    void ProgressPrintRequestedData(ProgressReporter &progress) override { run.ProgressPrintRequestedData(progress); }

    // Members are destroyed in reverse order: keep each target declared after the device it draws
    // on.
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<RecordingDrawTarget> printer;
    std::vector<std::unique_ptr<QPicture>> pictures;
    std::vector<std::unique_ptr<RecordingDrawTarget>> pages;
};
