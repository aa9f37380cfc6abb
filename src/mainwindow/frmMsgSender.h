#pragma once

#include "mainwindow/frmMsgPopUp.h"
#include "ui/DialogRegistry.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

// The message composer "Send Message": one message to one user (the recipient box) or to several
// (the user list beside the box, opened by "Select Recipients >>", which widens the window). A
// reply (targetRecipUser set before it is shown) answers that user and quotes the earlier
// message; a fresh one starts from the current user's default recipients and life time. Each
// recipient gets the text as a message of his own; a failed send stops there with the window
// open, the recipients served taken off. Closing, however it happens, makes the last recipients
// and life time the current user's defaults until the next login. Modeless, owned by the main
// window, deleted when closed; several can be open at once.
class frmMsgSender : public QDialog
{
    Q_OBJECT

public:
    explicit frmMsgSender(QWidget *owner = nullptr);
    ~frmMsgSender() override;

    // Set by the opener before the window is shown: the user answered, the earlier message's
    // text and its date as shown.
    std::optional<MessageUser> targetRecipUser;
    QString sPrevMsgText;
    QString sPrevMsgDate;

    // Registered under "frmMsgSender": a fresh composer, shown modeless over the owner.
    static DialogRegistry::Values Open(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    // The recipients as user identifiers (decimal texts), in order.
    QStringList msgRecipients() const { return m_recipients; }
    // Opens or closes the user list, as the button does.
    void cmdEditRecipients_Click();
    void cmdSendMessage_Click();
    bool userListOpen() const;
    // The pending delayed toggle of a row's check mark.
    QTimer *timerCheckItem() const { return m_timerCheckItem; }

    QComboBox *cmbRecipient() const { return m_cmbRecipient; }
    QPushButton *cmdEditRecipients() const { return m_cmdEditRecipients; }
    QComboBox *cmbMsgExpireTime() const { return m_cmbMsgExpireTime; }
    QCheckBox *chcIsUrgent() const { return m_chcIsUrgent; }
    QPlainTextEdit *txtMsgText() const { return m_txtMsgText; }
    QPushButton *cmdSendMessage() const { return m_cmdSendMessage; }
    QPushButton *cmdExit() const { return m_cmdExit; }
    QTreeWidget *lvUsers() const { return m_lvUsers; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadForm();
    void ApplyMessageDefaults();
    void cmbRecipient_Click();
    void applyUserListState();
    void lvUsers_ItemClick(int row);
    void timerCheckItem_Timer();
    void lvUsers_LostFocus();
    void lvUsers_ColumnClick(int column);
    void ColorUserList(bool hasFocus);
    void CollectRecipients();
    void CheckListedRecipients();
    void SelectCheckedUsers();
    void RefreshSendButton();
    void UnloadForm();
    void setFormWidth(int widthTwips);

    QLabel *m_lblFormHeader = nullptr;
    QComboBox *m_cmbRecipient = nullptr;
    QPushButton *m_cmdEditRecipients = nullptr;
    QComboBox *m_cmbMsgExpireTime = nullptr;
    QCheckBox *m_chcIsUrgent = nullptr;
    QPlainTextEdit *m_txtMsgText = nullptr;
    QPushButton *m_cmdSendMessage = nullptr;
    QPushButton *m_cmdExit = nullptr;
    QPushButton *m_cmdHelp = nullptr;
    QTreeWidget *m_lvUsers = nullptr;
    QTimer *m_timerCheckItem = nullptr;

    QStringList m_recipients;
    bool bSkipEvents = false;
    int pendingCheckIndex = -1;
    int lastSortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_loaded = false;
    bool m_unloaded = false;
};
