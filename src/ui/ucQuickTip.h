#pragma once

#include "ui/QuickTipGeometry.h"
#include "ui/QuickTipState.h"
#include "ui/SurfaceColours.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

// The help balloon ("Quick Tip") that dialogs place beside their help button (plain mode:
// hidden until the host shows it at an anchor point) and beside single fields (button mode:
// a small "?" square that expands into the balloon). Positions and sizes are in twips of the
// host (15 to a pixel). Hosts drive it through setTipData, SetTipPosition, ShowTipWindow,
// HideTipWindow, ProcessMouseMoveInside and (through PropagateMouseMoveOutside)
// ProcessMouseMoveOutside.
class ucQuickTip : public QWidget
{
    Q_OBJECT

public:
    explicit ucQuickTip(QWidget *parent = nullptr);

    // The host's number for the content last given to setTipData.
    qint16 curTipIndex = 0;
    // Hover mode: from the current user's preference; hosts may set it; Close clears it.
    bool bIsMouseSensitive = false;

    // Content, size (width in pixels, height in lines; 0 lines fits the text) and mode. The
    // header and the text are plain: "&" shows as it stands (no caption doubling).
    // With an owner button the balloon anchors at the button's left edge, 0.8 of its height
    // down, pointing right (direction 6). Shows nothing by itself.
    void setTipData(const QString &reqTipHeader, const QString &reqTipText, int reqTipWidth,
                    int reqLineCount, qint16 reqTipIndex = 0, bool reqShowTipButton = true,
                    const QString &reqHelpKey = QString(), QAbstractButton *ownerHelpButton = nullptr);
    // The anchor point in the host's twips and the pointer direction 5-8.
    void SetTipPosition(double cursorX, double cursorY, int arDirection);
    void ProcessMouseMoveInside(double cursorX, double cursorY);
    void ProcessMouseMoveOutside();
    // Closes every other balloon of the form, lays this one out and shows it on top.
    void ShowTipWindow();
    // Hides the balloon (plain mode) or collapses it to its square (button mode).
    void HideTipWindow();

    // Timer handlers (the balloon's own timers call them).
    void showTimerElapsed();
    void hideTimerElapsed();

    int tipState() const { return m_state.tipState(); }
    const QuickTipState &state() const { return m_state; }
    const QuickTipLayout &layoutInTwips() const { return m_layout; }
    QString tipText() const { return m_tipText; }
    int tipHeight() const { return m_tipHeight; }
    bool isButtonMode() const { return m_showTipButton; }
    QTimer *showTimer() const { return m_timerLoad; }
    QTimer *hideTimer() const { return m_timerUnload; }

    // Opens the help page of a key (the system services fill it in); null opens nothing.
    static void setHelpTopicOpener(std::function<void(QWidget *form, const QString &helpKey)> opener);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncTimers();
    void placeTwips(QWidget *widget, const QuickTipRect &rect);
    void setBalloonPartsVisible(bool visible);
    bool hostEnabled() const;

    QuickTipState m_state;
    int m_showStartsSeen = 0;       // the state's start counts the real timers follow
    int m_hideStartsSeen = 0;
    QuickTipLayout m_layout;
    double m_anchorX = 0;
    double m_anchorY = 0;
    int m_pointerDirection = 0;
    // The balloon's light yellow, or a dark desktop's tip colours; its texts read on it.
    SurfaceColours m_balloon;
    int m_collapsedWidth = 315;
    int m_collapsedHeight = 315;
    int m_tipWidth = 0;
    int m_tipHeight = 0;
    QString m_tipText;
    bool m_showTipButton = true;
    bool m_expanded = false;        // the show-tip button's pressed state in button mode
    QString m_helpKey;
    bool m_balloonVisible = false;

    QLabel *m_imgInfo = nullptr;
    QLabel *m_lblTitle = nullptr;
    QPlainTextEdit *m_txtTip = nullptr;
    QToolButton *m_cmdExit = nullptr;
    QPushButton *m_cmdShowTip = nullptr;
    QPushButton *m_cmdWebLink = nullptr;
    QTimer *m_timerLoad = nullptr;
    QTimer *m_timerUnload = nullptr;
};
