#pragma once

#include "records/editors/FieldEditor.h"

class LockableComboBox;

// The editor of Option List and System User fields: a drop-down list of the field's option
// items, or of every user account, storing the identifier of the chosen entry ("0" for none).
// On a write-protected or discarded record the chosen entry shows as a plain label in place of
// the list. The record window polls the mouse over dataControl to show the field-menu button.
class ucOptionListBox : public FieldEditor
{
    Q_OBJECT

public:
    explicit ucOptionListBox(QWidget *parent = nullptr);

    // The chosen entry's identifier, "0" for none; with getTextValue its text, "" for none.
    QString currentValue(bool getTextValue = false) const override;
    double FieldMenuButtonPosX() const override;
    // The list, whose current index the field menu's "Select None" sets to -1.
    QWidget *dataControl() const override;
    // Fills the list and places it at top 15, controlWidth wide but at least 150.
    void initializeItemView(int initAcsRight, int dispLoc) override;
    // Widens the list by vExpRight (still at least 150); the height stays.
    void AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom) override;

    LockableComboBox *listControl() const { return cmbOptionList; }
    QLabel *protectedLabel() const { return lblProtected; }

protected:
    bool showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure) override;
    bool showDefaultValue(const QVariant &vIniVal, QString &failure) override;
    void paintAccessState(int state) override;
    void lockValueControl(bool locked) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillOptionList();
    void selectIdentifier(int id);
    void listPicked();
    bool CheckModified();

    LockableComboBox *cmbOptionList = nullptr;
    QLabel *lblProtected = nullptr;
    int loadedValue = 0;
};
