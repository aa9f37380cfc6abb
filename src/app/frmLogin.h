#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window: the logon names of the active users, the password, "&OK", "&CANCEL" and
// the help button. A successful attempt makes the account the current user (the login check
// sets bLoginSucceeded), remembers the name and, when allowed, the password, and closes the
// window; a refused one pauses 300 ms, says "Invalid username or password!" and selects the
// password for the next attempt. At its first activation it puts in the remembered name and,
// with a remembered password, tries it at once.
class frmLogin : public QDialog
{
    Q_OBJECT

public:
    explicit frmLogin(QWidget *owner = nullptr);
    ~frmLogin() override;

    // 0 before any attempt; -1 while one runs; then the result of the last attempt (1 logged on,
    // -1 refused); -2 when the window closed before any attempt.
    int loginResult = 0;

    // One login attempt with the password given, or with the typed one when it is empty.
    void TryLoginWith(const QString &password);

    QComboBox *userNameBox() const { return m_cmbUname; }
    QLineEdit *passwordBox() const { return m_txtPass; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitToButtons();
    void firstActivation();
    void openHelp();

    QLabel *m_lblFormHeader = nullptr;
    QComboBox *m_cmbUname = nullptr;
    QLineEdit *m_txtPass = nullptr;
    QPushButton *m_cmdOk = nullptr;
    QPushButton *m_cmdExit = nullptr;
    QPushButton *m_cmdHelp = nullptr;
    bool m_activatedOnce = false;
};
