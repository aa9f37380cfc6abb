#pragma once

#include <QComboBox>

// A drop-down list that can be locked: it keeps showing its choice, and while locked mouse,
// keys and wheel change nothing and the list does not open. Choices made in code still apply.
class LockableComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit LockableComboBox(QWidget *parent = nullptr);

    void setLocked(bool locked) { m_locked = locked; }
    bool isLocked() const { return m_locked; }

    void showPopup() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_locked = false;
};
