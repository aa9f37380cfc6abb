#pragma once

#include "records/editors/FieldEditor.h"

class QLineEdit;

// A plain editor for the fields whose own editor is not part of the program yet: files. It
// shows and takes the value in its stored form (the identifier of a stored file), so that loads
// and saves of such fields work. The record window lays it out with the geometry of the field's
// real editor.
class ucStandInBox : public FieldEditor
{
    Q_OBJECT

public:
    explicit ucStandInBox(QWidget *parent = nullptr);

    // The stored form shown; with getTextValue the display text of the last load while the value
    // is unchanged, else the text typed.
    QString currentValue(bool getTextValue = false) const override;
    double FieldMenuButtonPosX() const override;
    // The text box right of the caption width, controlWidth wide and one line high. Only the box
    // takes the mouse: the rest of the real editor's room lets clicks through to the form below.
    void initializeItemView(int initAcsRight, int reqDispLoc) override;
    // Widens the text box by the growth to the right.
    void AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom) override;

    // ---- files -----------------------------------------------------------------------------
    // The stored file shown (the value read as a number); 0 for none.
    int currentFileID() const;
    // Shows the file of that identifier as loaded (after its upload finished).
    void ReloadFileDataFromDB(int lFileID);
    // Nothing to check: the stand-in shows no file contents.
    void CheckDownloadStatus() {}

    QLineEdit *textControl() const { return txtData; }
    QWidget *dataControl() const override;

protected:
    bool showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure) override;
    bool showDefaultValue(const QVariant &vIniVal, QString &failure) override;
    void paintAccessState(int state) override;
    void lockValueControl(bool locked) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool showsPicture() const;
    double boxLeft() const;
    double boxTop() const;
    double boxWidth(double growth) const;
    void showValue(const QString &stored, const QString &display);
    void textEdited();

    QLineEdit *txtData = nullptr;
    QString loadedValue;
    QString loadedText;
};
