#pragma once

#include <QImage>
#include <QSize>

#include <functional>

// The drawing surface behind the items of a design canvas (the canvas's getPicPanel): the report
// designer draws its margin lines, section limits and page-column dividers on it, in the
// canvas's pixels, with a QPainter on image() followed by changed(). What is drawn stays until
// clear() ("clear persistent drawing", which a resize step of the canvas does); when the canvas
// changes its size the layer keeps its drawing at the top left and is transparent elsewhere.
class ItemPanelLayer
{
public:
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }
    // Empties the layer (every pixel transparent) and shows that.
    void clear();
    // Shows what was drawn on the layer.
    void changed();
    // The layer at that size in pixels, its drawing kept.
    void resize(const QSize &pixels);
    // The canvas repaints itself through it.
    void setRepaint(std::function<void()> repaint) { m_repaint = std::move(repaint); }

private:
    QImage m_image;
    std::function<void()> m_repaint;
};
