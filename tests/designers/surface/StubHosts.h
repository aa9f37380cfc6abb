/*
 * Lets a test drive a design canvas without the real designer windows and read back what it did.
 * The stub hosts and the canvas's own signals append their texts to one HostLog, so the order of
 * calls across both can be compared as a list. SurfaceObjects owns the fields and design objects
 * that a canvas is loaded from, and the Mouse functions send it events in pixels. The hosts hold
 * the log, and the report host also the canvas, by reference, so these must outlive the host.
 */
#pragma once

#include "common/KeyedCollection.h"
#include "designers/surface/FormItemPanelHost.h"
#include "designers/surface/ReportItemPanelHost.h"
#include "designers/surface/SurfaceItem.h"
#include "designers/surface/ucItemPanel.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

#include <memory>
#include <vector>

// What a host heard from the canvas, in order: "notify x y w h", "click", "drop", "panel",
// "refresh", "modified", "menu", "lists ...", "margins".
struct HostLog {
    QStringList events;
    // Matches by prefix, so "notify" counts every report while "notify 0 0 0 0" counts just the
    // cleared ones.
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &e : events)
            n += e.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // Searches from the newest entry back. With no match the result is a null string, which fails
    // a comparison with any expected text.
    QString last(const QString &prefix) const
    {
        for (auto it = events.crbegin(); it != events.crend(); ++it) {
            if (it->startsWith(prefix))
                return *it;
        }
        return QString();
    }
    // The lambdas keep a pointer to this log and stay connected as long as the canvas lives, so
    // the log must not be moved and must outlive the canvas.
    void listen(ucItemPanel &canvas)
    {
        QObject::connect(&canvas, &ucItemPanel::ItemNotify, [this](int x, int y, int w, int h) {
            events << QStringLiteral("notify %1 %2 %3 %4").arg(x).arg(y).arg(w).arg(h);
        });
        QObject::connect(&canvas, &ucItemPanel::ItemClick, [this] { events << QStringLiteral("click"); });
        QObject::connect(&canvas, &ucItemPanel::ItemDrop, [this] { events << QStringLiteral("drop"); });
        QObject::connect(&canvas, &ucItemPanel::PanelClick, [this] { events << QStringLiteral("panel"); });
    }
};

// The record-form designer as the canvas sees it.
class StubFormHost : public FormItemPanelHost
{
public:
    explicit StubFormHost(HostLog &log) : m_log(log) {}
    void RefreshControlStates() override { m_log.events << QStringLiteral("refresh"); }
    bool bIsModified() const override { return m_modified; }
    void setModified(bool modified) override
    {
        m_modified = modified;
        // Logged on every call, whether or not the value changed, so the log counts calls and not
        // changes.
        m_log.events << QStringLiteral("modified");
    }
    void ShowItemMenu(const QPoint &at) override
    {
        m_log.events << QStringLiteral("menu %1 %2").arg(at.x()).arg(at.y());
    }
    bool eventsDisabled() const override { return m_disabled; }
    void setEventsDisabled(bool disabled) override { m_disabled = disabled; }
    void ShowObjectListPage(int page) override { m_log.events << QStringLiteral("lists page %1").arg(page); }
    void SelectColumnRow(int id) override
    {
        // The last word records whether the canvas had disabled events at the moment it selected
        // the row: "quiet" if so, "loud" if not.
        m_log.events << QStringLiteral("lists column %1 %2").arg(id).arg(m_disabled ? "quiet" : "loud");
    }
    void SelectDrawingRows(int kind) override
    {
        m_log.events << QStringLiteral("lists drawing %1 %2").arg(kind).arg(m_disabled ? "quiet" : "loud");
    }

private:
    HostLog &m_log;
    bool m_modified = false;
    bool m_disabled = false;
};

// The custom report designer: 567 twips to the centimetre at zoom 1; its margin lines are a
// grey frame on the canvas's background layer.
class StubReportHost : public ReportItemPanelHost
{
public:
    StubReportHost(HostLog &log, ucItemPanel &canvas) : m_log(log), m_canvas(canvas) {}
    void RefreshControlStates() override { m_log.events << QStringLiteral("refresh"); }
    bool bIsModified() const override { return m_modified; }
    void setModified(bool modified) override
    {
        m_modified = modified;
        m_log.events << QStringLiteral("modified");
    }
    void ShowItemMenu(const QPoint &at) override
    {
        m_log.events << QStringLiteral("menu %1 %2").arg(at.x()).arg(at.y());
    }
    // At zoom 1, 2 cm gives 1134 twips; at zoom 2 the same 2 cm gives 2268. TWIPStoCM divides by
    // the same two factors.
    int CMtoTWIPS(float cm) override { return RoundTwips(double(cm) * 567 * zoom); }
    float TWIPStoCM(int twips) override { return float(twips / 567.0 / zoom); }
    double GetScaleFactor() const override { return zoom; }
    QStringList GridFieldCaptions() const override { return captions; }
    QList<double> GridWidths() const override { return widths; }
    void SetGridWidths(const QList<double> &w) override
    {
        widths = w;
        ++widthWrites;
    }
    void RedrawMarginLines() override
    {
        m_log.events << QStringLiteral("margins");
        QPainter p(&m_canvas.getPicPanel().image());
        p.setPen(QColor(160, 160, 160));
        // drawRect paints one pixel beyond the given width and height: on a 700 x 400 canvas the
        // sides stand at x 10 and x 689, which leaves ten pixels free at either side.
        p.drawRect(QRect(QPoint(10, 10), m_canvas.size() - QSize(21, 21)));
        p.end();
        m_canvas.getPicPanel().changed();
    }

    double zoom = 1;
    QStringList captions;
    QList<double> widths;
    int widthWrites = 0;

private:
    HostLog &m_log;
    ucItemPanel &m_canvas;
    bool m_modified = false;
};

// Fields and design objects made in code: the fields registered in the field cache (the
// placements find them there), removed again when the fixture goes.
class SurfaceObjects
{
public:
    SurfaceObjects() = default;
    SurfaceObjects(const SurfaceObjects &) = delete;
    SurfaceObjects &operator=(const SurfaceObjects &) = delete;
    // The cache was given plain pointers, so the entries must go before m_fields frees the columns
    // they point to.
    ~SurfaceObjects()
    {
        for (const auto &f : m_fields)
            allColumnsByID().RemoveByKey(QString::number(f->ID));
    }

    // Identifiers count up from 90000 in each set, and the cache is shared. Two sets with fields
    // alive at once would therefore use the same keys.
    dbColumn *field(int dataType, const QString &name, int xRefType = 0, int displayType = 2)
    {
        auto f = std::make_unique<dbColumn>();
        f->ID = 90000 + int(m_fields.size());
        f->dataType = dataType;
        f->colLocalName = name;
        f->xRefType = xRefType;
        f->displayType = displayType;
        allColumnsByID().Add(f.get(), QString::number(f->ID));
        m_fields.push_back(std::move(f));
        return m_fields.back().get();
    }

    // The box is in the unit the host stores: twips for the form, centimetres for the report. The
    // returned pointer stays valid while more objects are added, because the vector holds owning
    // pointers and only those move.
    dbDesObject *object(int kind, QRectF box, int dataObjectID = 0)
    {
        auto o = std::make_unique<dbDesObject>();
        o->ID = 5000 + int(m_objects.size());
        o->desObjectType = kind;
        o->dataObjectID = dataObjectID;
        o->posX = float(box.x());
        o->posY = float(box.y());
        o->totWidth = float(box.width());
        o->totHeight = float(box.height());
        o->foreColor = 0;
        o->backColor = 16777215;
        m_objects.push_back(std::move(o));
        return m_objects.back().get();
    }

    // A field placement of a new field.
    dbDesObject *placement(int dataType, const QString &name, QRectF box, int xRefType = 0, int displayType = 2)
    {
        dbColumn *f = field(dataType, name, xRefType, displayType);
        return object(2, box, f->ID);
    }

    const std::vector<std::unique_ptr<dbDesObject>> &objects() const { return m_objects; }

private:
    std::vector<std::unique_ptr<dbColumn>> m_fields;
    std::vector<std::unique_ptr<dbDesObject>> m_objects;
};

// Real mouse events on the canvas, at pixel positions.
namespace Mouse {
// sendEvent returns after the widget has handled the event, so a test can check the result on its
// next line. The point may lie outside the widget.
inline void send(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void press(QWidget *w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    send(w, QEvent::MouseButtonPress, at, button, button);
}
// Pass Qt::NoButton for a pointer that hovers with nothing held; the default is a drag with the
// left button.
inline void move(QWidget *w, QPoint at, Qt::MouseButtons held = Qt::LeftButton)
{
    send(w, QEvent::MouseMove, at, Qt::NoButton, held);
}
inline void release(QWidget *w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    send(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}
// A twips point as the canvas pixel that reads back as it.
inline QPoint px(double x, double y)
{
    // Only multiples of 15 read back exactly: 2250 is pixel 150, but 2900 becomes pixel 193, which
    // is 2895.
    return QPoint(qRound(x / 15), qRound(y / 15));
}
} // namespace Mouse
