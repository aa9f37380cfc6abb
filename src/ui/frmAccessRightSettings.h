#pragma once

#include "access/DirectiveEditor.h"
#include "ui/DialogRegistry.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class ucQuickTip;

// The access-right directive editor: creates a directive (task 4) or changes one (task 6) for a
// user group or a user, on a catalog or one of its fields, with the eight Grant/Deny choices or
// the field's Deny/Read/Write. Thin over DirectiveEditor, which decides what is enabled and
// writes; a duplicate may be opened instead ("Open Existing Definition" hands back
// openARdefinitionID). Only the directive list opens it, at management level 2; the writer
// checks the level again.
class frmAccessRightSettings : public QDialog
{
    Q_OBJECT

public:
    frmAccessRightSettings(int currentTask, int targetAccessRightID, QWidget *parent = nullptr);

    // The registry's factory: handed "currentTask" and "targetAccessRightID" (int); hands back
    // "openARdefinitionID" (int).
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    int openARdefinitionID = 0;
    const DirectiveEditor &editor() const { return m_editor; }

private:
    void buildWindow();
    void Load();
    void FillSelectionLists();
    void FillFieldList();
    void RefreshDirectiveControls();
    void syncEditor();
    void showPermissions();
    void authorityChanged();
    void toggleClicked();
    void saveClicked();

    DirectiveEditor m_editor;

    QLabel *lblFormHeader = nullptr;
    QPushButton *cmdHelp = nullptr;
    ucQuickTip *uctQuickTips = nullptr;
    QComboBox *cmbAuthority = nullptr;
    QLabel *lblAuthObject = nullptr;
    QComboBox *cmbSelectUserGroup = nullptr;
    QComboBox *cmbSelectUser = nullptr;
    QComboBox *cmbObjectType = nullptr;
    QComboBox *cmbSelectTable = nullptr;
    QLabel *lblSelectColumn = nullptr;
    QComboBox *cmbSelectColumn = nullptr;
    QCheckBox *chcIsActive = nullptr;
    QCheckBox *chcApplyToRecordOwner = nullptr;
    std::array<QFrame *, AccessRightDirective::permissionCount> m_frames{};
    std::array<QButtonGroup *, AccessRightDirective::permissionCount> m_choices{};
    QFrame *framColumnAccess = nullptr;
    QButtonGroup *optColumnAccess = nullptr;
    QPushButton *cmdToogleSelectAll = nullptr;
    QPushButton *cmdSaveAndExit = nullptr;
    QPushButton *cmdCancel = nullptr;
};
