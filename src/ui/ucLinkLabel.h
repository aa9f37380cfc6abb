#pragma once

#include <QWidget>

class QLabel;

// A label that behaves like a hyperlink: a hand cursor, the accent colour and an underline
// while the mouse is over it (at most one link label in the process shows that at a time),
// black text otherwise, and Click when it is clicked. The hover look ends with the mouse
// leaving the control, which the control hooks for (not when disableSubClassing is set).
class ucLinkLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr unsigned hoverColourBgr = 0x00DD3F0F;  // accent colour 14499599

    explicit ucLinkLabel(QWidget *parent = nullptr);
    ~ucLinkLabel() override;

    // Sets the label's automatic sizing, then sizes the control to the label.
    void setAutoSize(bool autoSize);
    void setCaption(const QString &caption);
    QString caption() const;
    // Hooks the control for the mouse-leave notification (once; not with disableSubClassing).
    void StartMouseHover();
    // Back to the normal look; forgets the hovered label.
    void MouseLeave();

    bool isHooked() const { return m_bIsHooked; }
    bool isHoverLook() const;
    QLabel *label() const { return m_lblText; }

signals:
    void Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void StopMouseHover();
    void labelMouseMove();

    QLabel *m_lblText = nullptr;
    bool m_bIsHooked = false;
    bool m_autoSize = false;
};
