#pragma once

#include "records/editors/RecordFormItem.h"

#include <QHash>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <initializer_list>

class QLabel;
class dbColumn;
class dbDataSet;
class dbDesObject;

// Record activity states (RecordActivityState) an editor is painted for.
enum RecordActivityState : int {
    rasDeactivated = 0,
    rasActive = 1,
    rasWriteProtected = 2,
    rasDiscarded = 3
};

// The field editor contract: the one base of the controls a record window places for the fields
// of its form. The window sets targetColumn and designObject, calls initializeItemView once,
// places the editor, calls AutoExpand when it grew it, loads values at every load of the record
// (LoadSavedValue or LoadDefaultValue), reads currentValue when it saves, calls
// RefreshModuleObjects after a reload of the model and Kill before it unloads the editor. The
// rules every editor applies alike live here: who may write, the load guard (a load raises no
// signal and changes no modified flag), stateChange only when isModified flips, the caption
// painted by record state and the value control locked whenever the editor is not writable,
// and the value control placed at the caption width. Positions and sizes are twips; the
// editor's parts get pixel geometry at 15 twips to a pixel.
class FieldEditor : public QWidget, public RecordFormItem
{
    Q_OBJECT

public:
    explicit FieldEditor(QWidget *parent = nullptr);
    ~FieldEditor() override;

    // ---- public variables ------------------------------------------------------------------
    dbDesObject *designObject = nullptr;  // the placement shown; set before initializeItemView
    dbColumn *targetColumn = nullptr;     // the field; set before initializeItemView
    bool isModified = false;              // the value shown differs from the value last loaded

    // ---- the contract ----------------------------------------------------------------------
    // The value in its stored form (what the record window writes), or with getTextValue its
    // display text; "" when the editor cannot tell.
    virtual QString currentValue(bool getTextValue = false) const = 0;
    // An active record (state 1), the write right (2) and a user field or a built-in status or
    // owner field (column kinds 0 and 1); never after a failed load.
    bool isWritable() const override;
    QLabel *labelObject() const override;
    // 45 for every editor but the check box.
    double FieldMenuButtonPosY() const override { return 45; }
    // The value control of the option, text, guided and date editors; nullptr for the others.
    virtual QWidget *dataControl() const { return nullptr; }
    // True while the editor shows a value its field cannot store (a number too large for its
    // type): the save refuses it instead of writing another value.
    virtual bool valueRefused() const { return false; }
    // Called before a save reads the editor: what the user typed so far becomes the value (a
    // guide still waiting for a pause in the typing looks now).
    virtual void settleTypedValue() {}
    int RefreshModuleObjects() override;
    // Keeps the access right (0 none, 1 read, 2 write), sets the editor up for its field and
    // placement and lays it out; reqDispLoc is where it is shown (1 record form).
    virtual void initializeItemView(int initAcsRight, int reqDispLoc) = 0;
    // Does nothing unless the editor's value control can grow.
    void AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom) override;
    // Shows the value of an existing record: qDataSetDisp holds its row read with named values,
    // qDataSetOrig with the stored values. Paints the row's activity state; raises nothing.
    // A load that fails is reported and leaves the editor locked until a later load succeeds.
    void LoadSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig);
    // Shows the initial value of a new record (a default value, or a parent record's
    // identifier) and paints it as active; raises nothing.
    void LoadDefaultValue(const QVariant &vIniVal);
    // Releases the field, the placement and the editor's other references.
    virtual void Kill();

    // ---- RecordFormItem --------------------------------------------------------------------
    QWidget *formWidget() override { return this; }
    dbDesObject *formDesignObject() const override { return designObject; }
    dbColumn *formColumn() const override { return targetColumn; }
    bool formModified() const override { return isModified; }

    // ---- what the editor keeps, for its host ------------------------------------------------
    int activityState() const { return recActState; }
    int fieldAccessRight() const { return accessRight; }
    // False from the start of a load to its successful end.
    bool valueLoaded() const { return bLoaded; }
    // The geometry the editor gave one of its parts, in twips; empty for other widgets.
    QRectF twipsGeometry(const QWidget *part) const { return m_twipsGeometry.value(part); }

signals:
    // The value changed after a load (by the user, or by the editor itself).
    void dataChange();
    // isModified flipped.
    void stateChange();
    // Enter was typed in the value control: the focus should go to the next field.
    void moveToNextControl();
    // The mouse moved over the value control.
    void ShowFieldMenuButton();
    // The editor wrote its own field into the stored record (a file box's stored, replaced or
    // removed file): the record's stamp moved by this window's own hand.
    void fieldWrittenToRecord();

protected:
    // The editor's own part of a load: shows the value and keeps it as the loaded value; false
    // with the reason when the value cannot be shown.
    virtual bool showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure) = 0;
    virtual bool showDefaultValue(const QVariant &vIniVal, QString &failure) = 0;
    // Runs at the end of a successful load, after the painting.
    virtual void loadEnded() {}

    // The painter: keeps the record state, paints the caption and the value control for it,
    // then locks the value control whenever the editor is not writable.
    void SetAccessState(int state);
    // The editor's own painting of its value control for the state.
    virtual void paintAccessState(int state) = 0;
    // Locks or unlocks the value control: the value stays visible but cannot be changed.
    virtual void lockValueControl(bool locked) { Q_UNUSED(locked) }

    // Takes the new modified flag; raises stateChange when it differs from isModified. Returns
    // the new flag.
    bool takeModifiedFlag(bool newFlag);
    // The left part of the placement that holds the caption: totWidth - controlWidth.
    double captionWidth() const;
    double placementWidth() const;
    double placementHeight() const;
    int placementControlWidth() const;
    // Gives a part its geometry in twips (and the matching pixels).
    void placeTwips(QWidget *part, double left, double top, double width, double height);
    void moveTwips(QWidget *part, double left, double top);
    // Lets only the shown parts take the mouse: the room an editor keeps for a drop-down part
    // lets clicks through to the form below while that part is closed.
    void maskToShownParts(std::initializer_list<QWidget *> parts);
    // Tells the user, once the edit has ended, that a text put into the field was cut to the
    // characters it takes.
    void tellTextCut(int maxLength);
    // The user's input background (backColorDataInput) behind a part.
    static void giveInputBackground(QWidget *part);
    // A colour number (red in the low byte) for a text role of the active and inactive states,
    // made readable on the part's background (black: the palette's text); the disabled look
    // stays the style's.
    static void setPaletteColour(QWidget *part, QPalette::ColorRole role, qint64 colour);

    QLabel *lblCaption = nullptr;
    int recActState = 0;
    int accessRight = 0;
    bool bLoaded = false;
    bool bLoadFailed = false;

private:
    void failLoad(int procNo, const QString &reason);

    QHash<const QWidget *, QRectF> m_twipsGeometry;
};

// The most characters the editors take for a Small Text and a Long Text field.
namespace EditorLimits {
constexpr int smallText = 255;
constexpr int longText = 65535;
}  // namespace EditorLimits

// Colours of the editors, as colour numbers.
namespace EditorColours {
constexpr qint64 black = 0;
constexpr qint64 white = 16777215;
constexpr qint64 grey = 8421504;
constexpr qint64 lightGrey = 14737632;
constexpr qint64 red = 255;
constexpr qint64 orange = 1073407;
constexpr qint64 green = 32768;
}  // namespace EditorColours
