#pragma once

#include <QAbstractButton>

// A flat button that paints itself, for side menus: its caption, greyed when disabled, and a
// highlighted look while it is the selected one. A click raises Click with the button's index
// in its family (the side menu's buttons are numbered by their host).
class ucCommandButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ucCommandButton(QWidget *parent = nullptr, int index = 0);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption);
    bool Enabled() const { return isEnabled(); }
    void setEnabledState(bool enabled) { setEnabled(enabled); }
    bool Selected() const { return m_selected; }
    void setSelected(bool selected);
    QFont Font() const { return font(); }
    void setCaptionFont(const QFont &font) { setFont(font); }
    int Index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    // Drops what the button holds before it goes: no further Click.
    void Kill();

    QSize sizeHint() const override;

signals:
    void Click(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_index = 0;
    bool m_selected = false;
    bool m_hovered = false;
    bool m_killed = false;
};
