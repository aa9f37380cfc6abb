#pragma once

#include "ui/ScrollerGeometry.h"

#include <QWidget>

#include <optional>

class QScrollBar;

// A scrollable viewport for the controls a host places inside it. Each child carries its
// logical top in twips as decimal text in its "Tag" property; hosts set Tag to the child's
// top when they place it, and the viewport moves children by adding to Tag. Only visible
// children take part. The wheel (while the viewport is shown and hooked) and the two bars
// move the content, kept inside the pads; content that fits is placed by the alignment.
class ucScroller : public QWidget
{
    Q_OBJECT

public:
    explicit ucScroller(QWidget *parent = nullptr);

    int ClientWidth() const;
    int ClientHeight() const;
    // The back colour as a BGR number (red in the low byte).
    void setBackgroundColor(qint32 vNewColor);

    // Wheel scrolling by steps x scrFactor, kept inside the pads; on return `steps` holds the
    // applied distance in twips. Raises VScroll when the content moved.
    void ScrollEvent(int &lScrollDistance);
    // Moves the visible children by the distances (corrected by pads and alignment); the
    // arguments hold the applied distances on return. Without arguments it re-places the
    // content.
    void UpdateObjectLocations(int &reqVerScrollDistance, int &reqHorScrollDistance);
    void UpdateObjectLocations();
    // Scrolls so that the child gets that logical top and left (a missing one: unmoved).
    void SetObjectLocation(QWidget *reqObject, std::optional<double> reqTopPos = std::nullopt,
                           std::optional<double> reqLeftPos = std::nullopt);
    void InitScroller(int leftPad, int topPad, int rightPad, int bottomPad, int horAlign = 2,
                      int verAlign = 1, double scrFactor = 100);

    const ScrollerGeometry &geometryRules() const { return m_rules; }
    ScrollerContent measuredContent() const { return m_content; }
    QScrollBar *verticalBar() const { return m_vScrollBar; }
    QScrollBar *horizontalBar() const { return m_hScrollBar; }

    // The logical top of a child: its Tag as a number, 0 when the Tag is not a number.
    static double logicalTop(const QWidget *child);

signals:
    void MouseMove(int button, int shift, double x, double y);
    void MouseClick(int button, double x, double y);
    void VScroll(int vScrollDistance);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QList<QWidget *> contentChildren() const;
    void measure();
    void refreshBars();
    void moveContent(int &dV, int &dH);
    void verticalBarMoved(int value);
    void horizontalBarMoved(int value);

    ScrollerGeometry m_rules;
    ScrollerContent m_content;
    bool m_bSettingBar = false;
    QScrollBar *m_vScrollBar = nullptr;
    QScrollBar *m_hScrollBar = nullptr;
    QWidget *m_picMask = nullptr;
};

// HookScrollerWheel of ui/WindowHooks.h for a viewport: the wheel of the window scrolls it.
void HookScrollerWheel(ucScroller *viewport, QWidget *window, bool on);
