#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class dbAlarm;

// A user as a message names him: the sender of a message, the user a reply goes to.
struct MessageUser {
    int ID = 0;
    QString realName;
};

// The notification pop-up: a small frameless window that stays on top and shows one due
// reminder (imType 69) or one new message (imType 70) of an identifier (imID). Filled with
// LoadAlarmInfo or LoadMessageInfo, it takes the next free place of the stack at the bottom
// right of the work area and fades in (DisplayPopUpWithAnimation), one window at a time; a
// window that must wait retries every second, hidden in phase 1. A mouse move over it shows it
// at once at full opacity; the top band and the title drag it; the icon, the header line and
// the excerpt open it into the enlarged reading view (OpenMessage). It stays until the user acts
// on it, its reminder leaves the due queue, or someone closes it from outside: terminatePopUp
// set, then Unload. Every timer callback looks at terminatePopUp first, and an unloaded window
// is deleted later, so no running fade or growth outlives it.
class frmMsgPopUp : public QWidget
{
    Q_OBJECT

public:
    frmMsgPopUp();
    ~frmMsgPopUp() override;

    // ---- the public variables ---------------------------------------------------------------
    // 0 unloaded, 1 loaded and not shown, 2 fading in, 3 shown, 4 frozen under the mouse,
    // 5 enlarged.
    int curPhase = 0;
    bool terminatePopUp = false;
    // Whether any pop-up is enlarged (kept on every pop-up as they open and unload).
    bool freezePopUpAutoClose = false;
    // The window's own counter of the enlarged view's offset, in pixels.
    int msgOffset = 0;
    int imID = 0;
    QString imFormHeader;
    MessageUser imMsgSender;
    QString imDateTime;
    int imType = 0;
    bool imIsUrgent = false;
    QString imText;

    // ---- what it does -----------------------------------------------------------------------
    // The window's top edge in twips.
    int getTop() const;
    // Fills the window from the message row: sender, time, text and the look of its urgency.
    void LoadMessageInfo(int targetMsgID);
    // Fills the window for the reminder; 1 filled, 0 when its field is no longer loaded (the
    // caller then unloads the window).
    int LoadAlarmInfo(dbAlarm &reqAlarm);
    // Places the filled window in the stack and fades it in; when no place is free or another
    // pop-up is fading in, retries a second later. Returns once the display has started.
    void DisplayPopUpWithAnimation();
    // Opens the item: a field reminder's record in a record window (the pop-up stays); a custom
    // reminder or a message grows into the enlarged view (at once when not yet shown), and a
    // message is marked read. Nothing while the login window is shown.
    void OpenMessage();
    // The offset of the enlarged view from the screen's centre, in twips.
    int getMessageOffset();
    // Closes the window at once (no fade-out) and deletes it later.
    void Unload();

    // ---- the user's actions (the buttons call them) ------------------------------------------
    void DismissClick();
    void SnoozeClick();
    // The drop-down of Snooze: the main window's snooze menu for this reminder.
    void SnoozeMenuClick();
    void CloseWindowClick();
    void ReplyClick();

    // ---- elements (tests read them) ----------------------------------------------------------
    QLabel *lblFormHeader() const { return m_lblFormHeader; }
    QLabel *lblMsgHeader() const { return m_lblMsgHeader; }
    QLabel *lblMessage() const { return m_lblMessage; }
    QLabel *imgMsgIcon() const { return m_imgMsgIcon; }
    QPlainTextEdit *txtFullMessage() const { return m_txtFullMessage; }
    QToolButton *cmdAlrSnooze() const { return m_cmdAlrSnooze; }
    QPushButton *cmdAlrDismiss() const { return m_cmdAlrDismiss; }
    QPushButton *cmdMsgReply() const { return m_cmdMsgReply; }
    QPushButton *cmdMsgClose() const { return m_cmdMsgClose; }
    QToolButton *cmdCloseWindow() const { return m_cmdCloseWindow; }
    QTimer *timerDelayAnimation() const { return m_timerDelayAnimation; }
    QTimer *timerRefreshFormItems() const { return m_timerRefreshFormItems; }
    bool fadeRunning() const;
    bool dragSwitch() const { return m_dragSwitch; }
    bool linkHighlight() const { return m_linkHighlight; }
    // The place found in the stack and the small size, twips.
    QRect smallPlace() const;

    // The tick of the title refresh: the link highlight reset and a reminder's title anew.
    void RefreshFormItems();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool ArrangePopUpStack();
    bool OtherPopUpAnimating() const;
    void FreezePopUp();
    void SetLinkHighlight(bool on);
    void ArrangeElements();
    void FillExcerpt();
    void FadeStep();
    void GrowStep();
    void allowDrag(bool restartCountdown);
    dbAlarm *GetPopUpAlarm() const;
    void SyncAutoCloseFreeze();
    void setTwipsGeometry(const QRect &twips);
    void setUrgentLook(bool urgent);

    QLabel *m_lblFormHeader = nullptr;
    QLabel *m_lblMsgHeader = nullptr;
    QLabel *m_lblMessage = nullptr;
    QLabel *m_imgMsgIcon = nullptr;
    QPlainTextEdit *m_txtFullMessage = nullptr;
    QToolButton *m_cmdAlrSnooze = nullptr;
    QPushButton *m_cmdAlrDismiss = nullptr;
    QPushButton *m_cmdMsgReply = nullptr;
    QPushButton *m_cmdMsgClose = nullptr;
    QToolButton *m_cmdCloseWindow = nullptr;
    QTimer *m_timerDelayAnimation = nullptr;
    QTimer *m_timerRefreshFormItems = nullptr;
    QTimer *m_timerAllowDrag = nullptr;
    QTimer *m_timerFade = nullptr;
    QTimer *m_timerGrow = nullptr;

    int popUpWidth = 4500;
    int popUpHeight = 1600;
    int popUpLeft = 0;
    int popUpTop = 0;
    bool stopFadeIn = false;
    bool hoverSeen = false;
    bool m_urgentLook = false;
    bool m_linkHighlight = false;
    bool m_dragSwitch = false;
    int m_fadeStep = 0;
    int m_growStep = 0;
    QRect m_growTarget;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_unloaded = false;
};
