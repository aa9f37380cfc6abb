#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

// Places the next dialog that opens over an owner window, for the commands that open a window
// of another part by form name and decide where it stands: at an offset from the owner's top
// left corner (in twips), or centred over the owner. While the placer lives it watches the
// application for the first dialog shown (other than the owner) and moves it once, before it
// is painted; later dialogs (the questions the first one asks) are left alone.
class DialogPlacer : public QObject
{
public:
    // Centred over the owner.
    explicit DialogPlacer(QWidget *owner);
    // At the owner's left + leftTwips and top + topTwips.
    DialogPlacer(QWidget *owner, int leftTwips, int topTwips);
    ~DialogPlacer() override;

    // Where the last dialog it placed was put, in global pixels (null before).
    QPoint placedAt() const { return m_placedAt; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch();

    QPointer<QWidget> m_owner;
    bool m_centre = false;
    int m_leftTwips = 0;
    int m_topTwips = 0;
    bool m_done = false;
    QPoint m_placedAt;
};
