#pragma once

#include "reports/ReportDrawTarget.h"

#include <QPainter>
#include <QString>

#include <memory>

class QPaintDevice;

// A drawing target over a paint device: a paged device (the printer, a PDF writer) for a
// printer run, or a recorded picture for a preview page. The painter opens at the first drawing
// (for a paged device that opens its document) and keeps device coordinates: a centimetre is
// unitsPerCm device units from the device's origin (the printable area's corner on a paged
// device). A line width of n is n/96 inch at the device's scale, never below one device unit.
//
// On a paged device NewPage starts the next sheet, EndDoc ends the painter and KillDoc abandons
// the document: the painter ends and the file being written (outputFile, when one was given)
// is deleted. A device that cannot start painting marks the target as failed and draws nothing.
class PainterDrawTarget : public ReportDrawTarget
{
public:
    // printer: a paged device of a printer run (offsets are its unprintable strips).
    PainterDrawTarget(QPaintDevice *device, double unitsPerCm, bool printer, double offsetX = 0,
                      double offsetY = 0);
    ~PainterDrawTarget() override;

    bool isPrinter() const override { return m_printer; }
    double unitsPerCm() const override { return m_unitsPerCm; }
    double TextWidth(const QString &text) const override;
    double TextHeight(const QString &text) const override;

    bool NewPage() override;
    void EndDoc() override;
    void KillDoc() override;
    bool failed() const override { return m_failed; }

    // The file the device writes, deleted by KillDoc.
    QString outputFile;
    QPaintDevice *device() const { return m_device; }
    bool documentOpen() const { return m_painter && m_painter->isActive(); }
    // Ends the painter without ending a document state of its own (a recorded page is done).
    void finish();

protected:
    void drawText(double x, double y, const QString &text, double spreadWidth) override;
    void drawLine(double x1, double y1, double x2, double y2, qint32 color, bool box) override;
    void drawEllipse(double x1, double y1, double x2, double y2, qint32 color) override;
    void drawPicture(const QImage &picture, double x, double y, double width, double height) override;
    void setClipBand(bool on, double top, double bottom) override;
    // Abandons the device's job; the painter is still active. The default does nothing.
    virtual void abortDevice() {}

    QPainter *painter();
    QPen currentPen(qint32 color) const;

private:
    QPaintDevice *m_device;
    double m_unitsPerCm;
    bool m_printer;
    bool m_failed = false;
    bool m_killed = false;
    std::unique_ptr<QPainter> m_painter;
};
