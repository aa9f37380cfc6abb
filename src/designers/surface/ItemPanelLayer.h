#pragma once

#include <QImage>
#include <QSize>

#include <functional>

// The drawing surface behind the items of a design canvas (the canvas's getPicPanel): the report
// designer draws its margin lines, section limits and page-column dividers on it, in the
// canvas's pixels, with a QPainter on image() followed by changed(). What is drawn stays until
// clear() ("clear persistent drawing", which a resize step of the canvas does) or until the
// canvas changes its size, which starts the layer empty at the new size.
class ItemPanelLayer
{
public:
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }
    // Empties the layer (every pixel transparent) and shows that.
    void clear();
    // Shows what was drawn on the layer.
    void changed();
    // An empty layer of that size in pixels.
    void resize(const QSize &pixels);
    // The canvas repaints itself through it.
    void setRepaint(std::function<void()> repaint) { m_repaint = std::move(repaint); }

private:
    QImage m_image;
    std::function<void()> m_repaint;
};
