#pragma once

#include "mainwindow/DataWindowToolbarRules.h"
#include "records/lists/RecordListForm.h"
#include "records/windows/dataWindowFormInterface.h"
#include "records/windows/dataWindowHost.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class QStatusBar;
class QToolButton;
class ucDataWindow;

// The separate record window: one record of one catalog in a record window of its own, below a
// toolbar of flat buttons (reload, the three saves, activity, protection, previous and next
// over the list it was opened from, copy, print, configure, delete, close), with the record's
// state picture and a status bar. The main window opens it (frmMain::OpenNewDataWindow); each
// window registers itself among the open separate windows while it is loaded.
class frmDataWindow : public QWidget, public dataWindowFormInterface, public dataWindowHost, public RecordListForm
{
    Q_OBJECT

public:
    explicit frmDataWindow(QWidget *owner = nullptr);
    ~frmDataWindow() override;

    // From now on the main window opens records in separate windows of this kind when asked to.
    static void installFactory();

    // ---- public variables ----------------------------------------------------------------------
    QString sDescriptor;  // tells this window apart from the other separate windows

    // ---- public members, in their order ----------------------------------------------------------
    void RefreshToolbarPermissions() override;
    void RefreshToolbarAppearance();
    void EnlargeToDataWindowOnDemand() override;
    void LoadParentRecordList(QWidget *parentDT) override;
    int RequestSaveIfModified() override;
    void RefreshFormTitle() override;
    void CloseSelf() override;
    void Kill();

    // ---- dataWindowFormInterface ---------------------------------------------------------------
    QWidget *formWidget() override { return this; }
    dataWindowInterface *dwObject() override;
    bool bIsModalForm() const override { return m_modal; }
    void setIsModalForm(bool modal) override { m_modal = modal; }

    // ---- dataWindowHost --------------------------------------------------------------------------
    void stateChange() override;
    void focusChange() override;
    void EnlargeToDataWindowOnDemand(dataWindowInterface *) override { EnlargeToDataWindowOnDemand(); }
    QLabel *picDWicon() const override { return m_icon; }
    void SetStatusPanelText(const QString &text) override;
    bool isMainWindow() const override { return false; }
    bool isHostEnabled() const override { return isEnabled(); }
    bool isActiveForm() const override { return isActiveWindow(); }
    void RefreshTabCaption() override {}
    QWidget *GetTabDataObject() const override { return nullptr; }
    void closeDataBrowserTab(bool) override { CloseSelf(); }

    // ---- RecordListForm ----------------------------------------------------------------------
    RecordListWindow *DataWindowHolding(const QWidget *widget) override;

    // ---- commands (the toolbar's clicks) -------------------------------------------------------
    void cmdReload_Click();
    void cmdSaveOnly_Click();
    void cmdSaveAndClose_Click();
    void cmdSaveAndNew_Click();
    void cmdActControl_Click();
    void cmdLockControl_Click();
    void cmdCopy_Click();
    void cmdPrint_Click();
    void cmdConfig_Click();
    void cmdDelete_Click();
    void cmdClose_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();

    // ---- for tests -----------------------------------------------------------------------------
    ucDataWindow *uctDW() const;
    QToolButton *button(int which) const { return m_buttons[size_t(which)]; }
    QStatusBar *stsBar() const { return m_status; }
    QLabel *picFillSpace() const { return m_fill; }
    QList<int> parentRecordIDs() const { return clParentRecordIDs; }
    int parentRecordPos() const { return lParentRecordPos; }
    const DataWindowToolbarRules::State &toolbarState() const { return m_bar; }
    DataWindowToolbarRules::Size toolbarSize() const { return m_size; }
    // The window's width and height in twips.
    int widthTwips() const;
    int heightTwips() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ArrangeDataWindow();
    void FirstActivation();
    void MoveToRecord(int step);
    void Unload();
    // The key preview: true when the key was consumed.
    bool PreviewKey(int key, Qt::KeyboardModifiers modifiers);
    DataWindowToolbarRules::Facts toolbarFacts() const;
    void applyToolbarState();

    QPointer<ucDataWindow> m_form;
    std::array<QToolButton *, dwButtonCount> m_buttons{};
    QStatusBar *m_status = nullptr;
    QLabel *m_statusPanel = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_fill = nullptr;
    QLabel *m_band = nullptr;
    DataWindowToolbarRules::State m_bar;
    DataWindowToolbarRules::Size m_size = DataWindowToolbarRules::large;
    QList<int> clParentRecordIDs;
    int lParentRecordPos = 0;
    bool bIsLoading = false;
    bool bIsActivated = false;
    bool m_modal = false;
    bool m_unloaded = false;
    bool m_closingByCode = false;
    // The key event last previewed and its first receiver (a key travels up to the parents).
    const QEvent *m_keyEvent = nullptr;
    QPointer<QWidget> m_keyReceiver;
};
