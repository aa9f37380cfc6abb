#pragma once

#include <QPicture>
#include <QWidget>

#include <memory>

class PainterDrawTarget;

// One preview page of the basic preview window: a white page with a one-pixel border whose
// drawing area has the size of the scaled paper. A run draws on it through its target, in paper
// centimetres; the drawing is recorded as a vector picture and painted whenever the page is
// shown, so that pages cost little memory at any zoom. The page shows the magnifier pointer;
// a mouse release on it reports the button and the point in twips from its top-left corner.
class PreviewPaper : public QWidget
{
    Q_OBJECT

public:
    // Outer size in pixels; the drawing area is one pixel in from each edge.
    PreviewPaper(QWidget *viewport, int outerWidth, int outerHeight, double pageWidthCm);
    ~PreviewPaper() override;

    PainterDrawTarget *target() const { return m_target.get(); }
    // Ends the recording; later drawing starts a new one.
    void finishDrawing();

signals:
    void released(PreviewPaper *page, int button, double xTwips, double yTwips);
    void pointerMoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPicture m_picture;
    std::unique_ptr<PainterDrawTarget> m_target;
};
