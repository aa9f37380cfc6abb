/*
 * Each drawing call is logged first and then passed on to the painter target, so the log and the
 * drawn page come from the same arguments. The target only keeps a pointer to the log, which must
 * outlive it; a caller can therefore read the log after the run. The query functions scan that one
 * list in the order of drawing.
 */
#include "RecordingDrawTarget.h"

#include <QStringList>

#include <algorithm>

QList<DrawLogEntry> DrawLog::ofKind(const QString &kind) const
{
    QList<DrawLogEntry> found;
    for (const DrawLogEntry &entry : entries) {
        if (entry.kind == kind)
            found << entry;
    }
    return found;
}

QStringList DrawLog::textsOnPage(int page) const
{
    QStringList texts;
    for (const DrawLogEntry &entry : entries) {
        if (entry.kind == QLatin1String("text") && entry.page == page)
            texts << entry.text;
    }
    return texts;
}

int DrawLog::pageCount() const
{
    // The highest page with an entry of whatever kind, 0 for an empty log. A text on page 1, then
    // NewPage and EndDoc give 2, since the "enddoc" entry carries page 2.
    int pages = 0;
    for (const DrawLogEntry &entry : entries)
        pages = std::max(pages, entry.page);
    return pages;
}

int DrawLog::count(const QString &kind) const
{
    return int(ofKind(kind).size());
}

RecordingDrawTarget::RecordingDrawTarget(DrawLog *log, int page, QPaintDevice *device, double unitsPerCm,
                                         bool printer, double offX, double offY)
    : PainterDrawTarget(device, unitsPerCm, printer, offX, offY), m_log(log), m_page(page)
{
}

void RecordingDrawTarget::add(const QString &kind, double x, double y, double x2, double y2, const QString &text,
                              qint32 color)
{
    // Without a log this is a plain painter target.
    if (!m_log)
        return;
    DrawLogEntry entry;
    entry.page = m_page;
    entry.kind = kind;
    entry.text = text;
    // With offsetX 0.5 a line from x 1 to 3 is logged as 1.5 to 3.5. Kinds without a second point
    // pass 0, so their x2 and y2 hold just the offsets.
    entry.x = x + offsetX;
    entry.y = y + offsetY;
    entry.x2 = x2 + offsetX;
    entry.y2 = y2 + offsetY;
    entry.color = color;
    entry.width = DrawWidth;
    m_log->entries << entry;
}

bool RecordingDrawTarget::NewPage()
{
    // Logged before the count goes up, so the entry bears the number of the page being left.
    add(QStringLiteral("newpage"), 0, 0);
    ++m_page;
    return PainterDrawTarget::NewPage();
}

void RecordingDrawTarget::EndDoc()
{
    add(QStringLiteral("enddoc"), 0, 0);
    PainterDrawTarget::EndDoc();
}

void RecordingDrawTarget::KillDoc()
{
    add(QStringLiteral("killdoc"), 0, 0);
    PainterDrawTarget::KillDoc();
}

void RecordingDrawTarget::drawText(double x, double y, const QString &text, double spreadWidth)
{
    add(QStringLiteral("text"), x, y, 0, 0, text, ForeColor);
    PainterDrawTarget::drawText(x, y, text, spreadWidth);
}

void RecordingDrawTarget::drawLine(double x1, double y1, double x2, double y2, qint32 color, bool box)
{
    add(box ? QStringLiteral("box") : QStringLiteral("line"), x1, y1, x2, y2, QString(), color);
    PainterDrawTarget::drawLine(x1, y1, x2, y2, color, box);
}

void RecordingDrawTarget::drawEllipse(double x1, double y1, double x2, double y2, qint32 color)
{
    add(QStringLiteral("ellipse"), x1, y1, x2, y2, QString(), color);
    PainterDrawTarget::drawEllipse(x1, y1, x2, y2, color);
}

void RecordingDrawTarget::drawPicture(const QImage &picture, double x, double y, double width, double height)
{
    // The size becomes the opposite corner, as for lines and boxes: x 2 with width 5 gives x2 7
    // before the offset.
    add(QStringLiteral("picture"), x, y, x + width, y + height);
    PainterDrawTarget::drawPicture(picture, x, y, width, height);
}
