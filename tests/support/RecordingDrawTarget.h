#pragma once

#include "reports/PainterDrawTarget.h"

#include <QList>
#include <QString>

// What a run drew, in paper centimetres (the printer's strips added back): pages, texts, lines
// and boxes, pictures and the document's sheet, end and abandonment calls. A preview run and a
// printer run of one request log the same pages and texts at the same places.
struct DrawLogEntry {
    int page = 0;
    QString kind;     // "text", "line", "box", "ellipse", "picture", "newpage", "enddoc", "killdoc"
    QString text;
    double x = 0;
    double y = 0;
    double x2 = 0;
    double y2 = 0;
    qint32 color = 0;
    int width = 0;    // DrawWidth of a line
};

struct DrawLog {
    QList<DrawLogEntry> entries;
    // The entries of a kind, in order.
    QList<DrawLogEntry> ofKind(const QString &kind) const;
    // The texts drawn on a page (from 1), in order.
    QStringList textsOnPage(int page) const;
    int pageCount() const;
    int count(const QString &kind) const;
};

// A painter target that also writes what it draws into a log. Page numbers: the page given at
// construction, one up at every NewPage.
class RecordingDrawTarget : public PainterDrawTarget
{
public:
    RecordingDrawTarget(DrawLog *log, int page, QPaintDevice *device, double unitsPerCm, bool printer,
                        double offsetX = 0, double offsetY = 0);

    bool NewPage() override;
    void EndDoc() override;
    void KillDoc() override;

protected:
    void drawText(double x, double y, const QString &text, double spreadWidth) override;
    void drawLine(double x1, double y1, double x2, double y2, qint32 color, bool box) override;
    void drawEllipse(double x1, double y1, double x2, double y2, qint32 color) override;
    void drawPicture(const QImage &picture, double x, double y, double width, double height) override;

private:
    void add(const QString &kind, double x, double y, double x2 = 0, double y2 = 0, const QString &text = QString(),
             qint32 color = 0);

    DrawLog *m_log;
    int m_page;
};
