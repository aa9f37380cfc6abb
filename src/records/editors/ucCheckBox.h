#pragma once

#include "records/editors/FieldEditor.h"

class QCheckBox;

// The editor of a Check Box field: a tick box without caption whose stored value is "1" or
// "0" and whose display text is the preference word for True or False. It cannot be locked: on
// a record the user may not change, a click is undone at once.
class ucCheckBox : public FieldEditor
{
    Q_OBJECT

public:
    explicit ucCheckBox(QWidget *parent = nullptr);

    // "1" or "0"; with getTextValue the word of FormatSpecialValue for a check box.
    QString currentValue(bool getTextValue = false) const override;
    // 150 right of the box.
    double FieldMenuButtonPosX() const override;
    double FieldMenuButtonPosY() const override { return 75; }
    // The box 225 wide and 255 high at top 75, right of the caption width.
    void initializeItemView(int initAcsRight, int dispLoc) override;

    QCheckBox *checkBoxControl() const { return chcData; }

protected:
    bool showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure) override;
    bool showDefaultValue(const QVariant &vIniVal, QString &failure) override;
    void paintAccessState(int state) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void boxClicked();
    bool CheckModified();
    void showValue(int value);

    QCheckBox *chcData = nullptr;
    int loadedValue = 0;
};
